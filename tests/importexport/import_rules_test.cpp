/*
 * Checks the import rules on small inputs built in memory or written to a temporary directory. A
 * match table ties each field to a column, and verification turns rows into staged records,
 * gathered notices or a stop message. CSV columns are numbered from "1" while sheet columns use
 * letters, and the two kinds also differ in trimming and row numbering. Other tests cover title
 * matching, time parsing and the packed records of the free edition. The captions of the custom
 * fields are global settings, so the test that changes them sets them again at its end.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/glo_settings.h"
#include "importexport/import_contact.h"
#include "importexport/import_sms.h"

namespace tavo::test {
namespace {

using namespace tavo::vadrel;

// Builds titles as a CSV would give them, with the column number counted from 1: the third title
// gets "3".
HeaderList headers(const QStringList& titles) {
    HeaderList h;
    for (int i = 0; i < titles.size(); ++i) h.append({titles[i], QString::number(i + 1)});
    return h;
}

// The pointer leads into the table itself, so writing through it changes t. An unknown name gives
// nullptr and callers do not check for it, so the field name must match exactly, including case.
MatchRow* rowOf(MatchTable& t, const QString& field) {
    for (MatchRow& r : t)
        if (r.FIELD1 == field) return &r;
    return nullptr;
}

TEST(ContactMatching, TitlesMatchWithoutCaseOrBlanksFirstWinsAndTheLastAddressWins) {
    // The captions must be set before contactMatchTable runs, because it copies them into FIELD1
    // of the custom fields.
    glo::CAPTION_FIELD1.set(QStringLiteral("Kota"));
    glo::CAPTION_FIELD3.set(QStringLiteral("Hobi"));
    MatchTable t = contactMatchTable();
    ASSERT_EQ(t.size(), 24);
    EXPECT_EQ(t[10].FIELD1, QStringLiteral("Kota"));
    // These titles become columns 1 to 9. Nama fits columns 1 and 4 and keeps the first, while
    // Alamat fits 5 and 6 and takes the last.
    autoMatchContacts(&t, headers({QStringLiteral("NAMA PELANGGAN"), QStringLiteral(" Nomor HP "), QStringLiteral("Tanggal Lahir"),
                                   QStringLiteral("Nama"), QStringLiteral("Alamat"), QStringLiteral("alamat"), QStringLiteral("kota"),
                                   QStringLiteral("Field 3"), QStringLiteral("Hobi")}));
    // FIELD2 keeps the title as the file spells it; case is ignored for the comparison only.
    EXPECT_EQ(rowOf(t, "Nama")->FIELD2, QStringLiteral("NAMA PELANGGAN"));
    EXPECT_EQ(rowOf(t, "Nama")->KOLOM, QStringLiteral("1"));
    EXPECT_EQ(rowOf(t, "No. Handphone")->KOLOM, QStringLiteral("2"));
    EXPECT_EQ(rowOf(t, "Tgl. Lahir")->KOLOM, QStringLiteral("3"));
    EXPECT_EQ(rowOf(t, "Alamat")->KOLOM, QStringLiteral("6"));
    EXPECT_EQ(t[7].KOLOM, QStringLiteral("7"));   // row 8 "Kota"
    // One column may feed several fields: column 7 goes to both rows with the name Kota.
    EXPECT_EQ(t[10].KOLOM, QStringLiteral("7"));  // custom field 1 captioned "Kota"
    EXPECT_TRUE(t[12].FIELD2.isEmpty());          // a changed caption is matched by hand only
    // The last argument is an index from 0 into the given titles, so 1 picks "Hobi", whose column
    // number is "2".
    matchByHand(&t[12], headers({QStringLiteral("A"), QStringLiteral("Hobi")}), 1);
    EXPECT_EQ(t[12].KOLOM, QStringLiteral("2"));
    // Index -1 takes the match away again.
    matchByHand(&t[12], {}, -1);
    EXPECT_TRUE(t[12].FIELD2.isEmpty());
    // The captions outlive this test, so later tests in the same process would otherwise build
    // their tables with Kota and Hobi.
    glo::CAPTION_FIELD1.set(QStringLiteral("Field 1"));
    glo::CAPTION_FIELD3.set(QStringLiteral("Field 3"));
}

// One value for one contact field. The label picks both the match table row and the staged member
// to compare, so it has to be known to rowOf and to stagedText.
struct RuleCase {
    const char* label;
    const char* value;
    // Date order for OPT_FORMAT_TANGGAL: "1" is day first, "2" month first and "3" year first.
    const char* order;
    const char* expected;  // the staged text, or the start of the stop message after "!"
};

// A label not listed here gives an empty text, which would let a case that expects "" pass without
// testing anything. An invalid date also turns into an empty text, so "" for Tgl. Lahir means that
// no date was staged.
QString stagedText(const KontakImportRow& r, const QString& label) {
    if (label == QLatin1String("Jenis Kelamin")) return r.JK;
    if (label == QLatin1String("Agama")) return r.AGAMA;
    if (label == QLatin1String("Tgl. Lahir")) return r.TGL_LAHIR.toString(Qt::ISODate);
    if (label == QLatin1String("No. Handphone")) return r.NO_HANDPHONE;
    if (label == QLatin1String("Status Nomor")) return r.FLAG_NOMOR_AKTIF;
    if (label == QLatin1String("Di-Blacklist")) return r.BLACKLIST_SMS;
    if (label == QLatin1String("Nama")) return r.NAMA_KONTAK;
    return {};
}

TEST(ContactRules, EachFieldRuleStagesOrStopsWithItsMessage) {
    // A value can be stored, be staged as empty, or stop the import. For Agama, "isl" is staged
    // empty but "Kong Hu Cu" stops. For dates, 31-04-2001 runs past the 30 days of April and
    // becomes 2001-05-01, 0-0-0 counts as no date, and month 13 or day 00 in an otherwise filled
    // date stops. The time after a date is ignored.
    const RuleCase cases[] = {
        {"Jenis Kelamin", "Laki-laki", "1", "L"},
        {"Jenis Kelamin", "PEREMPUAN", "1", "P"},
        {"Jenis Kelamin", "p", "1", "P"},
        {"Jenis Kelamin", "  L  ", "1", "L"},
        {"Jenis Kelamin", "", "1", ""},
        {"Jenis Kelamin", "Pria", "1", "!Data file CSV pada baris ke 1\r\nTidak dapat diproses karena tidak valid.\r\n\r\nData : pria"},
        {"Agama", "KRISTEN", "1", "Kristen"},
        {"Agama", "isl", "1", ""},
        {"Agama", "hindu|budha", "1", ""},
        {"Agama", "Kong Hu Cu", "1", "!Data File CSV pada baris ke 1 tidak dapat diproses.\r\nData untuk Agama : Kong Hu Cu\r\n"},
        {"Tgl. Lahir", "1990-05-17", "3", "1990-05-17"},
        {"Tgl. Lahir", "1990/5/7", "3", "1990-05-07"},
        {"Tgl. Lahir", "17-05-1990 10:30", "1", "1990-05-17"},
        {"Tgl. Lahir", "31-04-2001", "1", "2001-05-01"},
        {"Tgl. Lahir", "17.05", "3", ""},
        {"Tgl. Lahir", "0-0-0", "1", ""},
        {"Tgl. Lahir", "1990-13-01", "3",
         "!Data file CSV baris ke 1\r\nTidak dapat diproses karena Bulan tidak valid.\r\nFormat tanggal yang dipilih : "
         "Tahun-Bulan-Tanggal\r\nTanggal yang diproses : 1990-13-01\r\n\r\nImport dibatalkan."},
        {"Tgl. Lahir", "0090-01-01", "3", "!Data file CSV baris ke 1\r\nTidak dapat diproses karena Tahun"},
        {"Tgl. Lahir", "17-05-1990 10:30", "2", "!Data file CSV baris ke 1\r\nTidak dapat diproses karena Bulan"},
        {"Tgl. Lahir", "00-05-1990", "1", "!Data file CSV baris ke 1\r\nTidak dapat diproses karena Tanggal"},
        {"No. Handphone", "0812-3456-789", "1", "+628123456789"},
        {"Status Nomor", "aktif", "1", "2"},
        {"Status Nomor", "Tidak Aktif", "1", ""},
        {"Di-Blacklist", "yes", "1", "Y"},
        {"Di-Blacklist", "Tidak", "1", ""},
        {"Nama", "  Budi  ", "1", "Budi"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " = " + c.value);
        MatchTable t = contactMatchTable();
        ContactImportOptions o;
        o.OPT_FORMAT_TANGGAL = QString::fromLatin1(c.order);
        // Every case needs a phone number, because a row without one is left out and there would
        // be nothing to compare. Column 2 supplies a fixed 0811.
        rowOf(t, "No. Handphone")->FIELD2 = QStringLiteral("HP");
        rowOf(t, "No. Handphone")->KOLOM = QStringLiteral("2");
        if (QLatin1String(c.label) != QLatin1String("No. Handphone")) {
            MatchRow* r = rowOf(t, QString::fromLatin1(c.label));
            r->FIELD2 = QStringLiteral("X");
            r->KOLOM = QStringLiteral("1");
        } else {
            // When the phone is the field under test, it moves to column 1, where the tested value
            // is placed.
            rowOf(t, "No. Handphone")->KOLOM = QStringLiteral("1");
        }
        CsvRow row;
        row.NO = 1;
        // Thirty columns are the width readContactCsv delivers. KOLOM in the match table counts
        // from 1, so "1" reads index 0 here.
        row.KOLOM = QStringList(30, QString());
        row.KOLOM[0] = QString::fromUtf8(c.value);
        row.KOLOM[1] = QStringLiteral("0811");
        const VerifyResult v = verifyContactCsv({row}, t, o);
        const QString expected = QString::fromUtf8(c.expected);
        // The "!" marks a stop and is cut off with mid(1). Only the start is compared, so the
        // expected text may be shortened.
        if (expected.startsWith(u'!')) {
            EXPECT_FALSE(v.ok);
            EXPECT_TRUE(v.stopMessage.startsWith(expected.mid(1))) << v.stopMessage.toStdString();
            // Covers the end of the message for cases whose expected text breaks off early.
            EXPECT_TRUE(v.stopMessage.endsWith(QStringLiteral("Import dibatalkan.")));
            EXPECT_TRUE(v.rows.empty());
        } else {
            ASSERT_TRUE(v.ok) << v.stopMessage.toStdString();
            ASSERT_EQ(v.rows.size(), 1u);
            EXPECT_EQ(stagedText(v.rows[0], QString::fromLatin1(c.label)), expected);
        }
    }
}

TEST(ContactRules, CsvRowsWithoutPhoneAreLeftOutWithOneGatheredNoticeAndTheStopKeepsEarlierRows) {
    MatchTable t = contactMatchTable();
    rowOf(t, "Nama")->FIELD2 = QStringLiteral("Nama");
    rowOf(t, "Nama")->KOLOM = QStringLiteral("1");
    rowOf(t, "No. Handphone")->FIELD2 = QStringLiteral("HP");
    rowOf(t, "No. Handphone")->KOLOM = QStringLiteral("2");
    rowOf(t, "Jenis Kelamin")->FIELD2 = QStringLiteral("JK");
    rowOf(t, "Jenis Kelamin")->KOLOM = QStringLiteral("3");
    // NO is left unset here, so the row numbers checked below cannot come from it.
    auto row = [](const char* a, const char* b, const char* c) {
        CsvRow r;
        r.KOLOM = QStringList(30, QString());
        r.KOLOM[0] = QString::fromUtf8(a);
        r.KOLOM[1] = QString::fromUtf8(b);
        r.KOLOM[2] = QString::fromUtf8(c);
        return r;
    };
    ContactImportOptions o;
    // "-" holds no digit, so once the dash is removed B has no phone number and is left out.
    VerifyResult v = verifyContactCsv({row("A", "0811", "L"), row("B", "-", "P"), row("C", "0812", "")}, t, o);
    ASSERT_TRUE(v.ok);
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.rows[1].NAMA_KONTAK, QStringLiteral("C"));
    // C is the third input row but gets number 2, because CSV numbering counts staged rows and B
    // used up none.
    EXPECT_EQ(v.rows[1].NO_BARIS, 2);
    EXPECT_EQ(v.notices, QStringList{QStringLiteral("Data kontak pada baris ke-2\r\ntidak di-import karena nomor HP kosong.")});
    // The gender "x" is not accepted and stops the import at B. A stays staged and C is not
    // reached, so a caller has to look at ok and not at whether rows is empty.
    v = verifyContactCsv({row("A", "0811", "L"), row("B", "0812", "x"), row("C", "0813", "")}, t, o);
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.rows.size(), 1u);
}

TEST(ContactRules, SheetKeepsBlanksOfTextsNumbersRowsBySheetRowAndEndsAtTheFirstEmptyRow) {
    MatchTable t = contactMatchTable();
    rowOf(t, "Nama")->FIELD2 = QStringLiteral("Nama");
    rowOf(t, "Nama")->KOLOM = QStringLiteral("A");
    rowOf(t, "No. Handphone")->FIELD2 = QStringLiteral("HP");
    rowOf(t, "No. Handphone")->KOLOM = QStringLiteral("B");
    ContactImportOptions o;
    o.OPT_GRUP = QStringLiteral("2");
    o.KOLOM_GRUP = QStringLiteral("C");
    // The grid includes the title row. Budi is sheet row 2, and Ani in row 3 has no phone and
    // yields the notice. Row 4 has a value only in the group column, which is no matched field, so
    // it counts as empty and ends the sheet before "Later".
    const QList<QStringList> sheet = {
        {QStringLiteral("Nama"), QStringLiteral("HP"), QStringLiteral("Grup")},
        {QStringLiteral("  Budi"), QStringLiteral("6281234567890"), QStringLiteral("A, B")},
        {QStringLiteral("Ani"), QString(), QString()},
        {QString(), QString(), QStringLiteral("only a group")},
        {QStringLiteral("Later"), QStringLiteral("0812"), QString()},
    };
    const VerifyResult v = verifyContactSheet(sheet, t, o);
    ASSERT_TRUE(v.ok);
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_EQ(v.rows[0].NAMA_KONTAK, QStringLiteral("  Budi"));
    EXPECT_EQ(v.rows[0].NO_BARIS, 2);
    // A number that already begins with 62 only gets the plus sign in front.
    EXPECT_EQ(v.rows[0].NO_HANDPHONE, QStringLiteral("+6281234567890"));
    EXPECT_EQ(v.rows[0].STR_GRUP, QStringLiteral("A, B"));
    EXPECT_EQ(v.notices.size(), 1);
    // The notice names the sheet row, so Ani is 3.
    EXPECT_TRUE(v.notices[0].startsWith(QStringLiteral("Data kontak pada baris ke-3")));
}

TEST(ContactCsv, StartLineNamesColumnsBlankLinesKeepTheirNumbersAndLongValuesAreCut) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString longTitle(40, u'T');
    const QString longValue(300, u'v');
    // The first three bytes are the UTF-8 byte order mark, which must not end up in the first
    // title. The Budi record spans two physical lines because of the quoted line break, and the
    // record after it is blank.
    f.write(("\xEF\xBB\xBF" + longTitle + ";No HP;Ket\r\nskip;x;y\r\nBudi;0811;\"a;b\r\nc\"\r\n;;\r\n" + longValue +
             ";0812;\"say \"\"hi\"\"\"\r\n")
                .toUtf8());
    f.close();
    ContactImportOptions o;
    o.FILENAME_CSV = path;
    o.OPT_CSV_PEMISAH_KOLOM = QStringLiteral(";");
    // Records are counted, not physical lines, so 3 starts at Budi. The titles still come from the
    // first record and "skip" is passed over.
    o.BARIS_IMPORT_CSV = 3;
    CsvContents c = readContactCsv(o);
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    // Thirty names come back although the file has three columns.
    ASSERT_EQ(c.names.size(), 30);
    EXPECT_EQ(c.names[0].HEADERTEXT, longTitle.left(30));
    EXPECT_EQ(c.names[1].HEADERTEXT, QStringLiteral("No HP"));
    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[0].NO, 1);
    // The CR LF inside the quotes is reduced to a single newline.
    EXPECT_EQ(c.rows[0].KOLOM[2], QStringLiteral("a;b\nc"));
    // Numbers count from the start record and a blank record keeps its place: Budi is 1, the blank
    // one 2, the long one 3.
    EXPECT_EQ(c.rows[1].NO, 3);
    EXPECT_EQ(c.rows[1].KOLOM[0].size(), 254);
    EXPECT_EQ(c.rows[1].KOLOM[2], QStringLiteral("say \"hi\""));

    // Starting at record 1 leaves no title record, so generated names are used and the title line
    // becomes data. The four rows are the titles, "skip", Budi and the long value.
    o.BARIS_IMPORT_CSV = 1;
    c = readContactCsv(o);
    EXPECT_EQ(c.names[0].HEADERTEXT, QStringLiteral("Kolom 1"));
    EXPECT_EQ(c.rows.size(), 4u);
    o.BARIS_IMPORT_CSV = 9;  // beyond the file: no row
    EXPECT_TRUE(readContactCsv(o).rows.empty());
    o.FILENAME_CSV = dir.filePath(QStringLiteral("missing.csv"));
    c = readContactCsv(o);
    EXPECT_FALSE(c.error.isEmpty());
    EXPECT_TRUE(c.rows.empty());
}

TEST(FreeEdition, RecordLayoutsDecodePackedNumbersAndZeroEndedTexts) {
    QByteArray rec(100, '\0');
    // Packed numbers hold two decimal digits per byte, one in each half, so the bytes 01 23 read
    // as 0123.
    rec[0] = 0x00; rec[1] = 0x00; rec[2] = 0x00; rec[3] = 0x00; rec[4] = 0x01; rec[5] = 0x23;  // 123
    // Each replace puts in as many bytes as it takes out; otherwise the later fields would shift
    // from their fixed offsets. The zeros already in the record end the texts.
    rec.replace(6, 4, "Budi");
    rec.replace(37, 12, "0812 345-678");
    rec.replace(53, 5, "Jalan");
    rec[94] = 0x00; rec[95] = 0x42;  // 42
    FreeEditionContact c;
    ASSERT_TRUE(decodeFreeEditionContact(rec, &c));
    EXPECT_EQ(c.name, QStringLiteral("Budi"));
    // The phone is decoded as stored, with its blank and dash still in it.
    EXPECT_EQ(c.phone, QStringLiteral("0812 345-678"));
    EXPECT_EQ(c.address, QStringLiteral("Jalan"));
    EXPECT_EQ(c.groupCode, 42);
    // A record cut to 50 bytes ends before the address and group fields and is refused.
    EXPECT_FALSE(decodeFreeEditionContact(rec.left(50), &c));
    // An F in the first half byte marks a negative number; the digits 0, 1 and 2 follow, giving
    // -12. The cast is needed because 0xF0 does not fit a signed char inside braces.
    const char neg[2] = {char(0xF0), 0x12};
    EXPECT_EQ(packedDecimal(neg, 2), -12);
    FreeEditionGroup g;
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end. Two bytes of code and six of name come before it, and the "xx" behind it must not
    // appear in the name.
    QByteArray grec("\x01\x23Kantor\0xx", 11);
    ASSERT_TRUE(decodeFreeEditionGroup(grec, &g));
    EXPECT_EQ(g.code, 123);
    EXPECT_EQ(g.name, QStringLiteral("Kantor"));
    EXPECT_EQ(groupNames(QStringLiteral("Supervisor, Koordinator,,Manager,")),
              (QStringList{QStringLiteral("Supervisor"), QStringLiteral("Koordinator"), QStringLiteral("Manager")}));
    QString many;
    // Only 99 of the 120 names are kept.
    for (int i = 0; i < 120; ++i) many += QStringLiteral("g%1,").arg(i);
    EXPECT_EQ(groupNames(many).size(), 99);
}

// --- SMS ---------------------------------------------------------------------------------

TEST(SmsMatching, TableFollowsTheTargetAndTitlesMatchFirstOrLastForTime) {
    // The target letter decides the size of the table: "O" has five more fields than "I".
    EXPECT_EQ(smsMatchTable(QStringLiteral("I")).size(), 5);
    EXPECT_EQ(smsMatchTable(QStringLiteral("O")).size(), 10);
    MatchTable t = smsMatchTable(QStringLiteral("O"));
    // These titles become columns 1 to 9. The date takes the first that fits, column 1, and not
    // TANGGAL in column 2. The time takes the last, column 6 instead of 3. The number again takes
    // the first, column 4 instead of 5.
    autoMatchSms(&t, headers({QStringLiteral(" Tgl Terkirim "), QStringLiteral("TANGGAL"), QStringLiteral("Jam"),
                              QStringLiteral("nomor"), QStringLiteral("Nomor HP"), QStringLiteral("JAM"), QStringLiteral("Pesan SMS"),
                              QStringLiteral("id ref"), QStringLiteral("flash")}));
    EXPECT_EQ(t[0].KOLOM, QStringLiteral("1"));
    EXPECT_EQ(t[1].KOLOM, QStringLiteral("6"));
    EXPECT_EQ(t[2].KOLOM, QStringLiteral("4"));
    EXPECT_EQ(t[3].FIELD2, QStringLiteral("Pesan SMS"));
    // No title above fits this field, so it stays unmatched.
    EXPECT_TRUE(t[4].FIELD2.isEmpty());
    EXPECT_EQ(t[7].KOLOM, QStringLiteral("9"));
    EXPECT_EQ(t[9].KOLOM, QStringLiteral("8"));
}

TEST(SmsTimes, BothFormatsFollowTheirRulesAndTwelveOClockFallsRight) {
    // In format "1" the last part is read as seconds, so "14:30" gives 14:00:30 and "45" gives
    // 00:00:45. Format "2" needs AM or PM as a separate word, so "7:30" and "7:30PM" both give 0.
    // PM adds twelve hours except at twelve o'clock, and 12 AM becomes hour 0.
    struct Case {
        const char* text;
        const char* format;
        const char* expected;  // hh:mm:ss, or "0"
    } cases[] = {
        {"14:30:15", "1", "14:30:15"}, {"14:30", "1", "14:00:30"}, {"45", "1", "00:00:45"}, {"", "1", "0"},
        {"7:30 PM", "2", "19:30:00"}, {"7:30 AM", "2", "07:30:00"}, {"7:30", "2", "0"}, {"7:30PM", "2", "0"},
        {"12:15 AM", "2", "00:15:00"}, {"12:15 PM", "2", "12:15:00"}, {"7:05 pm", "2", "19:05:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const long v = parseSmsTime(QString::fromLatin1(c.text), QString::fromLatin1(c.format));
        // A time that could not be read is the plain number 0, so it is compared before any
        // conversion to a clock time.
        if (QLatin1String(c.expected) == QLatin1String("0")) EXPECT_EQ(v, 0);
        else EXPECT_EQ(smsTimeOfDay(v).toString(QStringLiteral("hh:mm:ss")), QString::fromLatin1(c.expected));
    }
}

// Returns void because the ASSERT macros need that. A failed open leaves only this helper, and the
// calling test runs on. Opening for writing empties an existing file, and the QFile destructor
// flushes and closes it before the import reads the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Works on a copy of the options, so the FILENAME of the caller stays as it was.
MatchTable matchedSms(const QString& path, const SmsImportOptions& o) {
    MatchTable t = smsMatchTable(QStringLiteral("I"));
    bool unknown = false;
    SmsImportOptions with = o;
    with.FILENAME = path;
    autoMatchSms(&t, smsHeaders(with, &unknown));
    return t;
}

TEST(SmsCsv, RowsPhonesDatesAndStopsFollowTheRules) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sms.csv"));
    const QString longText(1500, u'x');
    // A title line and two data lines. The second has no phone number and is left out, so whatever
    // is appended here becomes the third data line.
    const QByteArray head = "Tanggal;Jam;Nomor HP;Pesan;Modem Ke;a;b;c;Lebih\r\n"
                            "31/12/2023 08:15;14:30;081234567890;  Halo 'kamu' \\ ;3\r\n"
                            "01-01-2024;;;kosong;\r\n";
    writeFile(path, head + ("05-01-2023;08:00:00;+6281;" + longText + ";\r\n;;;;\r\n").toUtf8());
    SmsImportOptions o;
    o.CHAR_DELIMITER = QStringLiteral("T");
    o.BARIS = QStringLiteral("2");
    o.FILENAME = path;
    const HeaderList h = smsCsvHeaders(o);
    ASSERT_EQ(h.size(), 8);  // columns 1 to 8 only, upper case
    EXPECT_EQ(h[3].HEADERTEXT, QStringLiteral("PESAN"));
    const MatchTable t = matchedSms(path, o);
    SmsVerifyResult v = verifySms(t, o);
    ASSERT_TRUE(v.ok) << v.stopMessage.toStdString();
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.rows[0].NO, 1);
    EXPECT_EQ(v.rows[0].TANGGAL_DATE, QDate(2023, 12, 31));
    // The time comes from the Jam column, not from the 08:15 behind the date. The default format
    // reads the last part as seconds, so "14:30" is 14:00:30.
    EXPECT_EQ(smsTimeOfDay(v.rows[0].TANGGAL_TIME), QTime(14, 0, 30));
    EXPECT_EQ(v.rows[0].NO_HANDPHONE, QStringLiteral("+6281234567890"));
    // Outer blanks are trimmed in CSV messages, while quote marks and the backslash stay.
    EXPECT_EQ(v.rows[0].PESAN_SMS, QStringLiteral("Halo 'kamu' \\"));
    EXPECT_EQ(v.rows[0].ID_HARDWARE, 3);
    // The line left out uses up no number, so the third data line is staged as 2.
    EXPECT_EQ(v.rows[1].NO, 2);
    EXPECT_EQ(v.rows[1].NO_HANDPHONE, QStringLiteral("+6281"));
    // A message keeps its full length, unlike contact values, which are cut to 254 characters.
    EXPECT_EQ(v.rows[1].PESAN_SMS.size(), 1500);
    EXPECT_EQ(v.notices, QStringList{QStringLiteral("Data kontak pada baris ke-2\r\ntidak di-import karena nomor HP kosong.")});
    EXPECT_EQ(v.rows.size(), 2u);  // "0812345678" (10 characters) would stay unchanged: see below

    // Each line is placed as the third data line. The stop message calls it 3, counting the line
    // left out before it, although a staged row at this place would get number 2. A two-digit
    // year, 25 in the place of the month and an empty date each stop the import.
    struct Stop {
        const char* line;
        const char* message;
    } stops[] = {
        {"15/08/23;;0811;x;", "Data file CSV baris ke 3\r\nTidak dapat diproses karena Tahun tidak valid.\r\n"
                              "Format tanggal yang dipilih : Tanggal-Bulan-Tahun\r\nTanggal yang diproses : 15/08/23\r\n\r\n"
                              "Import dibatalkan."},
        {"12-25-2023;;0811;x;", "Data file CSV baris ke 3\r\nTidak dapat diproses karena Bulan tidak valid."},
        {";;0811;x;", "Data file CSV baris ke 3\r\nTidak dapat diproses karena Tanggal tidak valid."},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.line);
        writeFile(path, head + QByteArray(s.line) + "\r\n05-01-2023;;0811;after;\r\n");
        // The match table made earlier still fits, because the title line in head has not changed.
        v = verifySms(t, o);
        EXPECT_FALSE(v.ok);
        EXPECT_TRUE(v.stopMessage.startsWith(QString::fromLatin1(s.message))) << v.stopMessage.toStdString();
        // Only the first line of head is staged: the second has no phone, and "after" lies behind
        // the stop.
        EXPECT_EQ(v.rows.size(), 1u);
    }
    // Without saved options line 1 is data; a ten-digit number stays as written.
    writeFile(path, "01-02-2024,10:00,0812345678,hai\r\n");
    // The defaults split at commas and use the 24-hour format.
    o = SmsImportOptions{};
    o.FILENAME = path;
    MatchTable byHand = smsMatchTable(QStringLiteral("S"));
    // Fills the first four fields, date, time, number and message, from columns 1 to 4. FIELD2 and
    // KOLOM are both set, as a match by title would leave them.
    for (int i = 0; i < 4; ++i) {
        byHand[i].FIELD2 = QStringLiteral("x");
        byHand[i].KOLOM = QString::number(i + 1);
    }
    v = verifySms(byHand, o);
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_EQ(v.rows[0].NO_HANDPHONE, QStringLiteral("0812345678"));
}

TEST(SmsSheet, RowsAreNumberedBySheetRowAndEndAtTheFirstEmptyRow) {
    MatchTable t = smsMatchTable(QStringLiteral("I"));
    // Sheet columns are named by letter, so the headers helper with its numbers does not fit here.
    autoMatchSms(&t, {{QStringLiteral("Tanggal"), QStringLiteral("A")}, {QStringLiteral("Jam"), QStringLiteral("B")},
                      {QStringLiteral("Nomor"), QStringLiteral("C")}, {QStringLiteral("Pesan"), QStringLiteral("D")}});
    SmsImportOptions o;
    o.FORMAT_JAM_SMS = QStringLiteral("2");
    // Row 2 is staged, row 3 lacks a number and gives the notice, and the row without any cells
    // ends the sheet, so the last row is not read although it is complete.
    const QList<QStringList> sheet = {
        {QStringLiteral("Tanggal"), QStringLiteral("Jam"), QStringLiteral("Nomor"), QStringLiteral("Pesan")},
        {QStringLiteral("17-05-2024"), QStringLiteral("7:30 PM"), QStringLiteral("0812345"), QStringLiteral(" pesan ")},
        {QStringLiteral("18-05-2024"), QString(), QString(), QStringLiteral("no number")},
        {},
        {QStringLiteral("19-05-2024"), QString(), QStringLiteral("0813"), QStringLiteral("after the end")},
    };
    const SmsVerifyResult v = verifySmsSheet(sheet, t, o);
    ASSERT_TRUE(v.ok);
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_EQ(v.rows[0].NO, 2);
    // Blanks around a sheet message are kept, unlike in the CSV case.
    EXPECT_EQ(v.rows[0].PESAN_SMS, QStringLiteral(" pesan "));
    // The leading 0 gives way to +62 even at seven characters, whereas the ten-character number
    // from the CSV above stayed unchanged.
    EXPECT_EQ(v.rows[0].NO_HANDPHONE, QStringLiteral("+62812345"));
    EXPECT_EQ(smsTimeOfDay(v.rows[0].TANGGAL_TIME), QTime(19, 30));
    EXPECT_EQ(v.notices.size(), 1);
}

}  // namespace
}  // namespace tavo::test
