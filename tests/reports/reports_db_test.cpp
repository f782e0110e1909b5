/*
 * Checks the contact and message reports from their queries up to the text of the printed PDF,
 * against a database that the fixture fills. The dataset tests call a count function, hand its
 * result to the matching collect function and compare the rows by field name. The window tests
 * click the real buttons, let a timer operate the modal print window and wait for requestEnded.
 * Message boxes are answered by a handler that records them in boxes and returns answer, so a test
 * sets answer before the click that raises a question. Titles, template names and channel entries
 * are checked without a database.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_settings.h"
#include "database/windows/focus_box.h"
#include "reports/report_rows.h"
#include "reports/windows/contact_report_window.h"
#include "reports/windows/message_report_window.h"
#include "reports/zeb.h"
#include "tests/support/pdf_text.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"
#include "utility/windows/print_window.h"

namespace tavo::zeb {
namespace {

// Polls done about every 20 ms. QTest::qWait runs the event loop meanwhile, so timers, queued
// signals and repaints still get through; a plain sleep would stall the very work being waited
// for. The condition is tested before the clock, so one that already holds returns true at once,
// and false means that more than ms milliseconds have passed.
bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

// Returns the id of the row with this name, adding the row if it is absent. The table name also
// forms the column names: "kota" gives id_kota and nama_kota. Identifiers cannot be bound as
// parameters, so they are put into the text, while the name itself is bound.
qint64 idOf(const QString& table, const QString& name) {
    const QString idCol = QStringLiteral("id_") + table, nameCol = QStringLiteral("nama_") + table;
    const QVariant v = dbScalar(QStringLiteral("select %1 from %2 where %3 = ?").arg(idCol, table, nameCol), {name});
    if (v.isValid()) return v.toLongLong();
    // On an empty table max() is null, which coalesce turns into 0, so the first id is 1.
    const qint64 id = dbScalar(QStringLiteral("select coalesce(max(%1), 0) + 1 from %2").arg(idCol, table)).toLongLong();
    EXPECT_TRUE(dbExec(QStringLiteral("insert into %1(%2, %3) values(?, ?)").arg(table, idCol, nameCol), {id, name}));
    return id;
}

// One message box as the handler received it. The button captions arrive as a single string parted
// by a bar, for example "Ya|Tidak".
struct Box {
    QString caption, message, buttons;
};

// Fixture that turns message boxes into recorded data, so a test can run unattended and afterwards
// check what the user would have been told.
class ReportsTest : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // asked for here before going on.
        if (HasFatalFailure()) return;
        glo::FLAG_EXIT_PROGRAM = 0;
        // The handler captures this, so it must be taken out again before the fixture object is
        // gone; TearDown does that first.
        setHeadlessMessageAnswerer([this](const QString& c, const QString& m, const QString& b) {
            boxes.push_back({c, m, b});
            return answer;
        });
    }
    void TearDown() override {
        setHeadlessMessageAnswerer({});
        PrintWindow::setPdfFileChooser({});
        // Windows left open by a test, such as those opened through the window table, are closed
        // here, and the pending events are run before the base class does its own teardown.
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
        // The caption is global and the contact dataset test changes it to "Hobi"; without this
        // the next test would inherit that value.
        glo::CAPTION_FIELD1.set(QStringLiteral("Field 1"));
        SchemaDbTest::TearDown();
    }

    // Fills the tables with few rows, each picked for a case: a number shared by two contacts, a
    // number without a contact, a contact without city and province, and times on both sides of
    // midnight. The expected lists and counts in the tests depend on these rows, so a change here
    // must be followed there.
    void seed() {
        bandung = idOf("kota", "Bandung");
        jakarta = idOf("kota", "Jakarta");
        jabar = idOf("propinsi", "Jawa Barat");
        dki = idOf("propinsi", "DKI Jakarta");
        const QString k = QStringLiteral(
            "insert into kontak(id_kontak, nama_kontak, no_handphone, id_kota, id_propinsi, tgl_lahir, agama, field1) "
            "values(?, ?, ?, ?, ?, ?, ?, ?)");
        ASSERT_TRUE(dbExec(k, {1, "Ani", "+628111", bandung, jabar, "1990-05-17", "Islam", "suka kopi"}));
        ASSERT_TRUE(dbExec(k, {2, "Budi", "+628222", jakarta, dki, "1985-01-01", "Kristen", QVariant()}));
        // Bambang has the same number as Budi, so a message from +628222 joins to two contacts.
        // The null city and province test that such a contact still appears in the reports.
        ASSERT_TRUE(dbExec(k, {3, "Bambang", "+628222", QVariant(), QVariant(), "1990-12-31", "Islam", QVariant()}));
        // Born one day after Bambang, Citra falls just outside an interval that ends on
        // 31-12-1990.
        ASSERT_TRUE(dbExec(k, {4, "Citra", "+628444", bandung, jabar, "1991-01-01", "Hindu", QVariant()}));
        ASSERT_TRUE(dbExec("insert into grup(id_grup, nama_grup) values(1, 'Keluarga'), (2, 'Kantor')"));
        // Ani is in both groups, Bambang only in Kantor, Budi and Citra in none. The group layout
        // therefore gives five rows for four contacts: two without a group and three memberships.
        ASSERT_TRUE(dbExec("insert into kontak_grup(id_kontak, id_grup) values(1, 1), (1, 2), (3, 2)"));
        const QString in = QStringLiteral("insert into inbox(id_inbox, tanggal, no_handphone, pesan_sms) values(?, ?, ?, ?)");
        // The leading blanks are deliberate: the report is expected to show "Halo" with length 4.
        ASSERT_TRUE(dbExec(in, {1, "2026-03-01 08:00:00", "+628111", "  Halo"}));
        // The last second of 2 March; the next message comes exactly one second later, on 3 March.
        // Together they check both edges of a one-day interval.
        ASSERT_TRUE(dbExec(in, {2, "2026-03-02 23:59:59", "+628222", "Rapat"}));
        ASSERT_TRUE(dbExec(in, {3, "2026-03-03 00:00:00", "+628999", "Siapa?"}));
        const QString se = QStringLiteral(
            "insert into sent(id_sent, tanggal, no_handphone, pesan_sms, id_hardware) values(?, ?, ?, ?, ?)");
        // The last value is the channel the message went through: modems 2 and 12 under their own
        // numbers, masking under 9903.
        ASSERT_TRUE(dbExec(se, {1, "2026-03-01 09:00:00", "+628111", "Lewat modem 2", 2}));
        ASSERT_TRUE(dbExec(se, {2, "2026-03-01 10:00:00", "+628111", "Lewat masking", 9903}));
        ASSERT_TRUE(dbExec(se, {3, "2026-03-01 11:00:00", "+628444", "Lewat modem 12", 12}));
        ASSERT_TRUE(dbExec("insert into spam(id_spam, tanggal, no_handphone, pesan_sms) values(1, '2026-03-04 07:00:00', "
                           "'+628999', 'Promo')"));
    }

    // Set by seed(), because idOf() may find the names already present with ids of their own. They
    // stay 0 in tests that don't seed.
    qint64 bandung = 0, jakarta = 0, jabar = 0, dki = 0;
    std::vector<Box> boxes;
    // The number returned for every box. For a question with "Ya|Tidak", 1 takes the first button
    // and 2 the second.
    int answer = -1;
};

// Collects one field of every row as text, in row order. A null row set gives an empty list, so a
// comparison fails cleanly instead of crashing.
QStringList column(const ReportRows& rows, const QString& field) {
    QStringList out;
    for (std::size_t i = 0; rows && i < rows->rowCount(); ++i) out << rows->text(i, field);
    return out;
}

// Runs each filter through countMessages and collectMessages. The count and the number of rows may
// differ: the count is of messages, so the whole inbox counts 3 but gives 4 rows because one
// number has two contacts, and it leaves the channel out, so masking counts 3 but gives 1 row.
TEST_F(ReportsTest, MessageDatasetsByFilterTableAndChannel) {
    seed();
    struct Case {
        const char* what;
        MessageTable table;
        MessageFilter filter;
        QStringList names;  // NAMA of the rows in order
        QStringList texts;  // KET2
        qint64 count;
    };
    auto f = [](char filter) {
        MessageFilter m;
        m.filter = filter;
        return m;
    };
    // With both dates on 2 March only "Rapat" at 23:59:59 qualifies; the message at 00:00:00 on 3
    // March must stay out. It still gives two rows, one for each contact with that number.
    MessageFilter day = f('V');
    day.from = day.to = QDate(2026, 3, 2);
    MessageFilter reversed = f('V');
    reversed.from = QDate(2026, 3, 3);
    reversed.to = QDate(2026, 3, 1);
    MessageFilter ani = f('K');
    ani.number = "+628111";
    MessageFilter quote = f('K');
    // Put straight into the SQL text this would make the condition true for every row. Bound as a
    // value it is merely a number that nobody has, hence no rows.
    quote.number = "x' or '1'='1";
    MessageFilter one = f('P');
    one.messageId = 1;
    MessageFilter gone = f('P');
    // No message has this id, yet the expected count is 1 and the result is a single blank row,
    // not an empty set.
    gone.messageId = 999;
    MessageFilter masking = f('S');
    masking.byChannel = true;
    masking.channel = 9903;
    MessageFilter none = f('S');
    none.byChannel = true;
    // No sent row has channel 0, so nothing is collected, while the count still covers the 3 sent
    // messages.
    none.channel = 0;
    MessageFilter modem12 = f('K');
    modem12.number = "+628444";
    modem12.byChannel = true;
    modem12.channel = 12;
    // Ani has two sent messages, one by modem 2 and one by masking. Adding the channel to her
    // number leaves one row, but the count stays 2.
    MessageFilter aniModem2 = ani;
    aniModem2.byChannel = true;
    aniModem2.channel = 2;
    const Case cases[] = {
        {"inbox all, a number of two contacts twice", MessageTable::Inbox, f('S'), {"Ani", "Bambang", "Budi", ""},
         {"Halo", "Rapat", "Rapat", "Siapa?"}, 3},
        {"one whole day", MessageTable::Inbox, day, {"Bambang", "Budi"}, {"Rapat", "Rapat"}, 1},
        {"first date after the second", MessageTable::Inbox, reversed, {}, {}, 0},
        {"one contact", MessageTable::Inbox, ani, {"Ani"}, {"Halo"}, 1},
        {"a quote in the number is a value", MessageTable::Inbox, quote, {}, {}, 0},
        {"the selected message", MessageTable::Inbox, one, {"Ani"}, {"Halo"}, 1},
        {"a deleted message gives one blank row", MessageTable::Inbox, gone, {""}, {""}, 1},
        {"sent all channels", MessageTable::Sent, f('S'), {"Ani", "Ani", "Citra"},
         {"Lewat modem 2", "Lewat masking", "Lewat modem 12"}, 3},
        {"sent masking only, counted over all", MessageTable::Sent, masking, {"Ani"}, {"Lewat masking"}, 3},
        {"sent channel 0", MessageTable::Sent, none, {}, {}, 3},
        {"sent contact on modem 12", MessageTable::Sent, modem12, {"Citra"}, {"Lewat modem 12"}, 1},
        {"sent contact on modem 2", MessageTable::Sent, aniModem2, {"Ani"}, {"Lewat modem 2"}, 2},
        {"spam", MessageTable::Spam, f('S'), {""}, {"Promo"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(countMessages(c.table, c.filter), c.count);
        const CollectResult r = collectMessages(c.table, c.filter, c.count);
        ASSERT_EQ(r.status, CollectResult::Done) << r.error.toStdString();
        QStringList names = column(r.rows, "NAMA");
        // Rows of one message with two contacts come in either order.
        if (names.size() == 2 && names.contains("Bambang")) names.sort();
        // In the four-row case only positions 1 and 2, the two contacts of the shared number, may
        // change places. Sorting just those keeps the check on the order of the messages
        // themselves.
        if (c.names.size() == 4 && names.size() == 4) std::sort(names.begin() + 1, names.begin() + 3);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(column(r.rows, "KET2"), c.texts);
    }
    // The fields of a row as the layouts read them.
    const CollectResult r = collectMessages(MessageTable::Inbox, ani, 1);
    // Fatal, because the lines below read row 0 and would be out of range on an empty result.
    ASSERT_EQ(r.rows->rowCount(), 1u);
    EXPECT_EQ(r.rows->value(0, "TANGGAL").toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(r.rows->text(0, "JAM"), "08:00:00");
    EXPECT_EQ(r.rows->text(0, "NO_HP"), "+628111");
    // The stored text has six characters; the length is that of the text without its leading
    // blanks.
    EXPECT_EQ(r.rows->text(0, "PANJANG"), "4");
    EXPECT_EQ(r.rows->text(0, "CADANGAN"), "");
    const CollectResult blank = collectMessages(MessageTable::Inbox, gone, 1);
    EXPECT_EQ(blank.rows->text(0, "PANJANG"), "0");
    EXPECT_EQ(blank.rows->text(0, "TANGGAL"), "");
}

// Runs the contact report by layout and filter, both given as letters, and compares each row as
// "NAMA/GRUP", so that a contact listed once per group can be told from one listed once.
TEST_F(ReportsTest, ContactDatasetsByFilterAndLayout) {
    seed();
    glo::CAPTION_FIELD1.set("Hobi");
    struct Case {
        const char* what;
        char layout, filter;
        QDate from, to;
        // Here -1 stands for the id of Bandung and -2 for that of Jawa Barat; the loop puts in the
        // real ids. Other values are used as they are.
        qint64 id;
        QStringList rows;  // "NAMA/GRUP" in order (order within a pass is the server's: sorted here)
        bool sortAll;
    };
    const Case cases[] = {
        {"all", 'T', 'S', {}, {}, 0, {"Ani/", "Bambang/", "Budi/", "Citra/"}, true},
        {"birth year 1990, not birthdays", 'T', 'V', QDate(1990, 1, 1), QDate(1990, 12, 31), 0, {"Ani/", "Bambang/"}, true},
        {"group layout: no group first, then per group", 'G', 'S', {}, {}, 0,
         {"Budi/", "Citra/", "Ani/Kantor", "Ani/Keluarga", "Bambang/Kantor"}, false},
        {"group layout with a city", 'G', 'K', {}, {}, -1, {"Citra/", "Ani/Kantor", "Ani/Keluarga"}, false},
        {"group filter keeps GRUP blank", 'T', 'G', {}, {}, 2, {"Ani/", "Bambang/"}, true},
        {"city", 'M', 'K', {}, {}, -1, {"Ani/", "Citra/"}, true},
        {"province", 'K', 'P', {}, {}, -2, {"Ani/", "Citra/"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContactFilter f;
        f.layout = c.layout;
        f.filter = c.filter;
        f.from = c.from;
        f.to = c.to;
        f.id = c.id == -1 ? bandung : c.id == -2 ? jabar : c.id;
        const CollectResult r = collectContacts(f, countContacts(f));
        ASSERT_EQ(r.status, CollectResult::Done) << r.error.toStdString();
        QStringList rows;
        for (std::size_t i = 0; i < r.rows->rowCount(); ++i)
            rows << r.rows->text(i, "NAMA") + "/" + r.rows->text(i, "GRUP");
        if (c.sortAll) {
            rows.sort();
        } else {
            // Sort within each pass: the blank-group rows, then the rest.
            const auto split = std::stable_partition(rows.begin(), rows.end(), [](const QString& s) { return s.endsWith('/'); });
            // split points at the first row that has a group, so each sort stays within its own
            // part: "Budi/", "Citra/" on one side, the rows such as "Ani/Kantor" on the other.
            std::sort(rows.begin(), split);
            std::sort(split, rows.end());
        }
        EXPECT_EQ(rows, c.rows);
    }
    ContactFilter all;
    const CollectResult r = collectContacts(all, 4);
    for (std::size_t i = 0; i < r.rows->rowCount(); ++i) {
        // The caption set at the start of the test is repeated in every row, next to the field it
        // names.
        EXPECT_EQ(r.rows->text(i, "CAPTION1"), "Hobi");
        if (r.rows->text(i, "NAMA") == "Bambang") {
            EXPECT_EQ(r.rows->text(i, "KOTA"), "") << "outer join";
            EXPECT_EQ(r.rows->text(i, "PROPINSI"), "");
        }
        if (r.rows->text(i, "NAMA") == "Ani") {
            EXPECT_EQ(r.rows->text(i, "KOTA"), "Bandung");
            EXPECT_EQ(r.rows->text(i, "PROPINSI"), "Jawa Barat");
            EXPECT_EQ(r.rows->text(i, "FIELD1"), "suka kopi");
            // The birth date arrives as text with the day first: 1990-05-17 becomes 17-05-1990.
            EXPECT_EQ(r.rows->text(i, "TGL_LAHIR"), "17-05-1990");
            EXPECT_EQ(r.rows->text(i, "AGAMA"), "Islam");
        }
    }
}

// Needs no fixture, since these functions work from their arguments alone. Layout T puts the
// filter on the title line after a comma, while the G and M layouts tried here put it on a second
// line.
TEST(ReportTitles, TitlesTemplatesAndQuestions) {
    ContactFilter f;
    f.layout = 'T';
    f.filter = 'K';
    // The blanks around the name must not reach the title.
    f.name = "  Bandung ";
    EXPECT_EQ(contactTitle(f), "DAFTAR KONTAK, KOTA Bandung");
    f.layout = 'G';
    EXPECT_EQ(contactTitle(f), "DAFTAR KONTAK BERDASARKAN GRUP\r\nKOTA Bandung");
    f.filter = 'V';
    f.from = QDate(1990, 1, 1);
    f.to = QDate(1990, 12, 31);
    EXPECT_EQ(contactTitle(f), "DAFTAR KONTAK BERDASARKAN GRUP\r\nINTERVAL TGL. LAHIR 01-01-1990 S/D 31-12-1990");
    f.layout = 'M';
    f.filter = 'G';
    f.name = "Kantor";
    EXPECT_EQ(contactTitle(f), "DAFTAR KONTAK BERDASARKAN AGAMA\r\nGRUP Kantor");
    f.layout = 'T';
    f.filter = 'P';
    f.name = "Jawa Barat";
    EXPECT_EQ(contactTitle(f), "DAFTAR KONTAK, PROPINSI Jawa Barat");
    EXPECT_EQ(contactTemplate('K'), "lap\\kontak_kota");
    EXPECT_EQ(messageTemplate(MessageTable::Spam, 'P'), "lap\\spam1sms");
    EXPECT_EQ(messageQuestion(MessageTable::Sent, 'S'),
              "Anda hendak mencetak SMS di sent dengan filter SEMUA SMS.\r\nSaat ini jumlah SMS di sent lebih dari "
              "100.000\r\nProses ini membutuhkan waktu.\r\n\r\nLanjutkan ?");
    // The question for one contact is worded the same as the one for all messages.
    EXPECT_EQ(messageQuestion(MessageTable::Inbox, 'K'), messageQuestion(MessageTable::Inbox, 'S'));
    EXPECT_TRUE(messageQuestion(MessageTable::Inbox, 'V').contains("INTERVAL TANGGAL"));
    // Maps an entry of the channel list to the number stored with a sent message: "Modem 12" gives
    // 12, "Masking" gives 9903, and both "Otomatis" and an empty entry give 0.
    for (const auto& [entry, id] : std::vector<std::pair<QString, long>>{
             {"Modem 1", 1}, {"Modem 12", 12}, {"Otomatis", 0}, {"Masking", 9903}, {"", 0}})
        EXPECT_EQ(channelOfEntry(entry), id) << entry.toStdString();
}

TEST_F(ReportsTest, ContactWindowPrintsTheCityReportAsPdfAndRefusesWhatCannotPrint) {
    seed();
    QTemporaryDir dir;
    const QString file = dir.filePath("kota.pdf");
    ContactReportWindow w;
    w.show();
    // The mends: a layout the filter contradicts, and a filter without its entry.
    w.layoutOption('K')->click();
    // Choosing the city filter disables the city layout but leaves it selected, so the layout has
    // to be clicked first. Printing must then refuse the pair instead of relying on the disabled
    // button.
    w.filterOption('K')->click();
    EXPECT_FALSE(w.layoutOption('K')->isEnabled());
    EXPECT_TRUE(w.cityList()->isEnabled());
    EXPECT_FALSE(w.groupList()->isEnabled());
    QTest::mouseClick(w.printButton(), Qt::LeftButton);
    // Resolves the first refusal, so that the second click gets as far as the missing city.
    w.layoutOption('T')->click();
    QTest::mouseClick(w.printButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].message, "Pilihan Grup Laporan tidak sesuai dengan Filter.");
    EXPECT_EQ(boxes[1].message, "Kota harap dipilih terlebih dahulu.");
    EXPECT_FALSE(w.running());

    w.cityList()->setCurrentIndex(w.cityList()->findText("Bandung"));
    // Stands in for the file dialog, which nobody could answer during a test.
    PrintWindow::setPdfFileChooser([file](QWidget*) { return file; });
    bool printed = false;
    QTimer poll;
    // The print window is modal, so it is operated from a timer. A tick does nothing while the
    // window is absent or busy; the first idle tick starts the PDF, and a later idle tick, when
    // printing is over, closes the window so that the request can end.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* p = qobject_cast<PrintWindow*>(QApplication::activeModalWidget());
        if (!p || p->busy()) return;
        if (!printed) {
            p->pdfOption()->setChecked(true);
            p->printNow();
            printed = true;
        } else {
            p->close();
        }
    });
    poll.start(50);
    // The spy must exist before the click, or a signal sent early would be missed.
    QSignalSpy ended(&w, &ReportWindow::requestEnded);
    QTest::mouseClick(w.printButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }));
    EXPECT_TRUE(printed);
    EXPECT_TRUE(w.isVisible()) << "the window stays for the next request";
    EXPECT_EQ(w.windowTitle(), "Cetak Kontak");
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains("DAFTAR KONTAK, KOTA Bandung")) << text.toStdString();
    EXPECT_TRUE(text.contains("Ani"));
    EXPECT_TRUE(text.contains("Citra"));
    // Budi lives in Jakarta, so his name would show that the city filter was not applied.
    EXPECT_FALSE(text.contains("Budi"));
    EXPECT_TRUE(text.contains("Halaman 1 dari 1"));
}

TEST_F(ReportsTest, MessageWindowAsksForDatesAndContactAndPrintsTheSelectedMessage) {
    seed();
    // The second argument is the id of the selected message, which filter P prints: "Rapat",
    // received at 23:59:59.
    MessageReportWindow w(MessageTable::Inbox, "2");
    w.show();
    EXPECT_FALSE(w.fromEntry()->isEnabled());
    EXPECT_FALSE(w.searchButton()->isEnabled());
    w.filterOption('V')->click();
    EXPECT_TRUE(w.fromEntry()->isEnabled());
    // One empty date is enough for the interval to count as not filled in.
    w.fromEntry()->clear();
    QTest::mouseClick(w.printButton(), Qt::LeftButton);
    w.filterOption('K')->click();
    EXPECT_TRUE(w.searchButton()->isEnabled());
    QTest::mouseClick(w.printButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].message, "Interval tanggal harap diisi terlebih dahulu.");
    EXPECT_EQ(boxes[1].message, "Kontak harap dipilih terlebih dahulu.");
    // Chooses the contact directly by id, without going through the search button.
    w.chooseContact(2);
    EXPECT_EQ(w.contactText()->text(), "+628222 Budi");

    w.filterOption('P')->click();
    EXPECT_TRUE(w.searchButton()->isEnabled()) << "P leaves the others as they are";
    QTemporaryDir dir;
    const QString file = dir.filePath("one.pdf");
    PrintWindow::setPdfFileChooser([file](QWidget*) { return file; });
    bool printed = false;
    QTimer poll;
    // Works the modal print window in the same two steps as in the city report test: print when
    // idle, then close when idle again.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* p = qobject_cast<PrintWindow*>(QApplication::activeModalWidget());
        if (!p || p->busy()) return;
        if (!printed) {
            p->pdfOption()->setChecked(true);
            p->printNow();
            printed = true;
        } else {
            p->close();
        }
    });
    poll.start(50);
    QSignalSpy ended(&w, &ReportWindow::requestEnded);
    QTest::mouseClick(w.printButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }));
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains("SMS MASUK"));
    EXPECT_TRUE(text.contains("Rapat"));
    EXPECT_TRUE(text.contains("23:59:59"));
}

TEST_F(ReportsTest, SentWindowChannelListAndItsChoice) {
    MessageReportWindow w(MessageTable::Sent, "0");
    EXPECT_NE(w.findChild<FocusBox*>(), nullptr) << "the focus highlight";
    QComboBox* list = w.channelList();
    ASSERT_NE(list, nullptr);
    // One entry for each modem, followed by "Otomatis" and "Masking". The first modem is at index
    // 0, so "Otomatis" is at index MAX_MODEM.
    EXPECT_EQ(list->count(), glo::MAX_MODEM + 2);
    EXPECT_EQ(list->itemText(glo::MAX_MODEM), "Otomatis");
    EXPECT_EQ(list->itemText(glo::MAX_MODEM + 1), "Masking");
    EXPECT_EQ(w.channel(), 0);
    list->setCurrentIndex(glo::MAX_MODEM + 1);
    // QComboBox sends activated only when a user picks an entry, not on setCurrentIndex, so the
    // test sends it itself.
    emit list->activated(glo::MAX_MODEM + 1);
    EXPECT_EQ(w.channel(), 9903);
    // Index 11 is the twelfth modem, since the list counts from 0.
    list->setCurrentIndex(11);
    emit list->activated(11);
    EXPECT_EQ(w.channel(), 12);
    w.filterOption('P')->click();
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(w.channelOption('T')->isEnabled());
}

TEST_F(ReportsTest, QuestionAbove100000RowsOnlyAndKeluarCancels) {
    // seq_1_to_100000 is a virtual table of MariaDB's Sequence engine; selecting from it inserts
    // exactly 100 000 rows in one statement.
    ASSERT_TRUE(dbExec("insert into inbox(tanggal, no_handphone, pesan_sms) select now(), '+62811', 'x' from "
                       "seq_1_to_100000"));
    MessageReportWindow w(MessageTable::Inbox, "0");
    w.show();
    int printWindows = 0;
    QTimer poll;
    // Closes each print window as soon as it shows and counts it, so printWindows tells how many
    // requests got as far as printing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* p = qobject_cast<PrintWindow*>(QApplication::activeModalWidget())) {
            ++printWindows;
            p->close();
        }
    });
    poll.start(20);
    QSignalSpy ended(&w, &ReportWindow::requestEnded);
    // 100 000: no question, the rows reach the print window.
    QTest::mouseClick(w.printButton(), Qt::LeftButton);
    // The spy is never cleared, so the expected count rises by one with each request. Collecting
    // this many rows may be slow, hence the longer limit.
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }, 120000));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(printWindows, 1);
    EXPECT_EQ(w.windowTitle(), "Cetak Inbox");

    // 100 001: the question; "Tidak" ends the request.
    ASSERT_TRUE(dbExec("insert into inbox(tanggal, no_handphone, pesan_sms) values(now(), '+62811', 'y')"));
    answer = 2;
    QTest::mouseClick(w.printButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ended.count() == 2; }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, messageQuestion(MessageTable::Inbox, 'S'));
    EXPECT_EQ(boxes[0].buttons, "Ya|Tidak");
    // Still 1: the refused request ended without opening a print window.
    EXPECT_EQ(printWindows, 1);

    // Keluar while the request runs cancels it: nothing printed, the window stays.
    answer = 1;
    QTest::mouseClick(w.printButton(), Qt::LeftButton);
    // The click has returned while the request is still going on, which leaves room for the second
    // press and for Keluar to arrive in the middle of it.
    EXPECT_TRUE(w.running());
    QTest::mouseClick(w.printButton(), Qt::LeftButton);  // a second press does nothing
    QTest::mouseClick(w.exitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ended.count() == 3; }));
    EXPECT_EQ(printWindows, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Cetak Inbox");

    // The collection itself stops at the flag.
    std::atomic<bool> cancel{true};
    MessageFilter all;
    EXPECT_EQ(collectMessages(MessageTable::Inbox, all, 100001, &cancel).status, CollectResult::Cancelled);
}

TEST_F(ReportsTest, AFailedSelectIsLoggedToldAndClosesTheWindow) {
    // Without the table the query fails, which forces the error path.
    ASSERT_TRUE(dbExec("drop table spam"));
    // Allocated with new because the window closes itself on the error and WA_DeleteOnClose then
    // deletes it; an object on the stack would be destroyed twice.
    auto* w = new MessageReportWindow(MessageTable::Spam, "0");
    w->setAttribute(Qt::WA_DeleteOnClose);
    // QPointer becomes null when the window is destroyed. After the wait below only this may be
    // looked at, as w no longer points to a live object.
    QPointer<QWidget> alive(w);
    w->show();
    QTest::mouseClick(w->printButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return alive.isNull(); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.startsWith("Laporan tidak dapat diproses.\r\nMohon infokan"));
    EXPECT_EQ(boxes[0].caption, "Tavo-SMS");
}

TEST_F(ReportsTest, WindowTableOpensEachReportOnceWithItsCode) {
    ZEB_INIT();
    EXPECT_TRUE(isWindowAvailable("CETAK_INBOX"));
    EXPECT_EQ(windowCode("CETAK_SPAM"), 127);
    EXPECT_EQ(windowCode("CETAK_KONTAK"), 118);
    // The same call is made twice on purpose; the second must not add another window.
    CETAK_SENT("1", "5");
    CETAK_SENT("1", "5");
    // Counts visible top-level windows by title, since hidden ones may also be in Qt's list.
    int sentWindows = 0;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->windowTitle() == "Cetak Sent") ++sentWindows;
    EXPECT_EQ(sentWindows, 1);
}

}  // namespace
}  // namespace tavo::zeb
