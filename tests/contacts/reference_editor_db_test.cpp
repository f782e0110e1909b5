/*
 * Runs the one editor class that maintains provinces, cities and salutations through adding,
 * renaming and deleting. The three lists differ only in table, columns, refresh flag and message
 * texts, so a table of cases drives the same steps for each. The tests type into the entry line,
 * click the buttons by caption, and then compare the table's rows, the boxes shown, the log and
 * the refresh flag. Refused input keeps the editor in editing mode so it can be corrected, while a
 * database error is logged and, for a new entry past the id limit, ends it.
 */
#include <QLineEdit>
#include <QTableWidget>

#include "contacts/windows/reference_editor.h"
#include "tests/contacts/contacts_fixture.h"

namespace tavo::test {
namespace {

using polwen::ReferenceEditor;

// What sets one list apart from the others. The column names are plain text because they are
// pasted into the SQL, and refresh points at the global flag that a successful change must raise.
struct FamilyCase {
    RefList list;
    const char* table;
    const char* idColumn;
    const char* nameColumn;
    glo::Flag* refresh;
    const char* emptyText;
    const char* existsText;
};

const FamilyCase families[] = {
    {RefList::Propinsi, "propinsi", "id_propinsi", "nama_propinsi", &glo::FLAG_PROPINSI_REFRESH,
     "Isi nama propinsi terlebih dahulu.", "Nama propinsi sudah ada."},
    {RefList::Kota, "kota", "id_kota", "nama_kota", &glo::FLAG_KOTA_REFRESH, "Isi nama kota terlebih dahulu.",
     "Nama kota sudah ada."},
    {RefList::Sapaan, "sapaan", "id_sapaan", "deskripsi", &glo::FLAG_SAPAAN_REFRESH, "Isi Sapaan terlebih dahulu.",
     "Sapaan sudah ada."},
};

class ReferenceEditorTest : public ContactsFixture {
protected:
    void SetUp() override {
        ContactsFixture::SetUp();
        if (HasFatalFailure()) return;
        // Starts from empty tables, so that the first id is 1 and names() returns nothing but what
        // the test added.
        for (const char* t : {"propinsi", "kota", "sapaan"}) dbExec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
    // Table and column names cannot be bound as parameters, so they are filled in as text. For
    // Kota, "select $N from $T order by $I" becomes "select nama_kota from kota order by id_kota".
    static QString sql(const FamilyCase& f, const char* pattern) {
        return QString::fromLatin1(pattern)
            .replace(QLatin1String("$T"), QLatin1String(f.table))
            .replace(QLatin1String("$I"), QLatin1String(f.idColumn))
            .replace(QLatin1String("$N"), QLatin1String(f.nameColumn));
    }
    static QStringList names(const FamilyCase& f) {
        QStringList out;
        for (const Row& r : dbSelect(sql(f, "select $N from $T order by $I"))) out << r.value(0).toString();
        return out;
    }
    // Clears first, because the entry holds the old name after Mengubah and the rejected text
    // after a refusal.
    static void type(ReferenceEditor& w, const QString& text) {
        w.entry()->clear();
        QTest::keyClicks(w.entry(), text);
    }
};

// One table of cases for the three editors: empty, quote, existing name, backslash,
// rename to an existing name, delete answered No and Yes.
TEST_F(ReferenceEditorTest, AddChangeDeleteFollowTheFamilyRules) {
    for (const FamilyCase& f : families) {
        SCOPED_TRACE(f.table);
        // The boxes are checked by position below, so those of the previous list must be gone.
        out_.clearBoxes();
        *f.refresh = 0;
        ReferenceEditor w(f.list);
        w.show();
        // The entry stays locked until Menambahkan or Mengubah starts an edit.
        EXPECT_FALSE(w.entry()->isEnabled());
        click(&w, QStringLiteral("Menambahkan"));
        ASSERT_TRUE(w.editing());
        type(w, QStringLiteral("   "));
        click(&w, QStringLiteral("Simpan"));
        EXPECT_EQ(out_.boxes().value(0), QLatin1String(f.emptyText));
        EXPECT_TRUE(w.editing());
        type(w, QStringLiteral("O'Neil"));
        click(&w, QStringLiteral("Simpan"));
        EXPECT_TRUE(out_.boxes().value(1).contains(QStringLiteral("petik 1"))) << out_.boxes().value(1).toStdString();
        EXPECT_TRUE(w.editing());
        // Neither the blank nor the name with a quote has reached the table.
        EXPECT_TRUE(names(f).isEmpty());

        // The C++ literal is a single backslash between A and B. It must be stored as one
        // character, neither dropped nor doubled, and without the outer spaces.
        type(w, QStringLiteral(" A\\B "));
        click(&w, QStringLiteral("Simpan"));
        EXPECT_FALSE(w.editing());
        EXPECT_EQ(names(f), QStringList{QStringLiteral("A\\B")});
        EXPECT_EQ(dbScalar(sql(f, "select $I from $T")).toLongLong(), 1);
        EXPECT_EQ(f.refresh->load(), 1);

        click(&w, QStringLiteral("Menambahkan"));
        type(w, QStringLiteral("A\\B"));
        click(&w, QStringLiteral("Simpan"));
        // Position 2 also shows that the successful save before it raised no box of its own.
        EXPECT_EQ(out_.boxes().value(2), QLatin1String(f.existsText));
        EXPECT_TRUE(w.editing());
        // Still in the edit that was just refused, so the new name is typed without another click
        // on Menambahkan.
        type(w, QStringLiteral("Zeta"));
        click(&w, QStringLiteral("Simpan"));
        EXPECT_EQ(names(f), (QStringList{QStringLiteral("A\\B"), QStringLiteral("Zeta")}));

        // A rename to an existing name is accepted.
        ASSERT_TRUE(w.selectName(QStringLiteral("Zeta")));
        click(&w, QStringLiteral("Mengubah"));
        EXPECT_EQ(w.entry()->text(), QStringLiteral("Zeta"));
        type(w, QStringLiteral("A\\B"));
        click(&w, QStringLiteral("Simpan"));
        EXPECT_EQ(names(f), (QStringList{QStringLiteral("A\\B"), QStringLiteral("A\\B")}));

        // Delete: No keeps the row, Yes (by the Delete key) removes it.
        ASSERT_TRUE(w.selectName(QStringLiteral("A\\B")));
        // Both rows are now called the same, so it does not matter which one was selected; only
        // the number of rows is checked.
        answer({2});
        click(&w, QStringLiteral("Menghapus"));
        EXPECT_EQ(names(f).size(), 2);
        EXPECT_EQ(askedButtons_.last(), QStringLiteral("&Ya|&Tidak"));
        *f.refresh = 0;
        answer({1});
        w.list()->setFocus();
        QTest::keyClick(w.list(), Qt::Key_Delete);
        EXPECT_EQ(names(f).size(), 1);
        EXPECT_EQ(f.refresh->load(), 1);
        // Refused names are answered with a box only; the log is for real errors.
        EXPECT_EQ(out_.log(), QString()) << out_.log().toStdString();
    }
}

TEST_F(ReferenceEditorTest, EnglishTextsAndButtonsOfTheQuestion) {
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    ASSERT_TRUE(dbExec("insert into kota(id_kota, nama_kota) values(7, 'Bandung')"));
    ReferenceEditor w(RefList::Kota);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("City"));
    ASSERT_TRUE(w.selectName(QStringLiteral("Bandung")));
    // Answered with No, as only the wording and the buttons of the question matter here.
    answer({2});
    click(&w, QStringLiteral("Delete"));
    EXPECT_EQ(asked_.last(), QStringLiteral("Delete City Bandung ?"));
    EXPECT_EQ(askedButtons_.last(), QStringLiteral("&Ye|&No"));
    // Back to Indonesian: the texts change when the window regains the focus.
    glo::BAHASA.set(QString());
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kota"));
}

// The id column's limit and an id taken meanwhile are failures: logged, shown, nothing added.
TEST_F(ReferenceEditorTest, AnInsertPastTheIdColumnOrOnATakenIdFails) {
    // The next id would be 1000, which the column cannot hold.
    ASSERT_TRUE(dbExec("insert into propinsi(id_propinsi, nama_propinsi) values(999, 'Last')"));
    ReferenceEditor w(RefList::Propinsi);
    click(&w, QStringLiteral("Menambahkan"));
    QTest::keyClicks(w.entry(), QStringLiteral("Beyond"));
    click(&w, QStringLiteral("Simpan"));
    EXPECT_EQ(dbScalar("select count(*) from propinsi").toInt(), 1);
    EXPECT_TRUE(out_.log().contains(QStringLiteral("Simpan Propinsi Error. Out of range"))) << out_.log().toStdString();
    // Unlike a refused name, a failed insert ends the edit.
    EXPECT_FALSE(w.editing());

    // An id clash (a trigger puts the next id in first) is not a silent success.
    ASSERT_TRUE(dbExec("insert into kota(id_kota, nama_kota) values(5, 'Lima')"));
    // The trigger raises the error state of a duplicate key by itself, for the name Enam only, so
    // the row with id 5 can be there without a real clash.
    ASSERT_TRUE(dbExec("create trigger clash before insert on kota for each row "
                       "begin if new.nama_kota = 'Enam' then signal sqlstate '23000' set message_text = "
                       "'Duplicate entry for key PRIMARY'; end if; end"));
    ReferenceEditor k(RefList::Kota);
    click(&k, QStringLiteral("Menambahkan"));
    QTest::keyClicks(k.entry(), QStringLiteral("Enam"));
    click(&k, QStringLiteral("Simpan"));
    EXPECT_EQ(dbScalar("select count(*) from kota").toInt(), 1);
    // Just the start of the entry is compared; the database's own words are looked for in the box
    // below.
    EXPECT_TRUE(out_.log().contains(QStringLiteral("Simpan Kota Error. "))) << out_.log().toStdString();
    EXPECT_TRUE(out_.boxes().last().contains(QStringLiteral("Duplicate"))) << out_.boxes().last().toStdString();
}

TEST_F(ReferenceEditorTest, OpensByNameOnceAndClosesOnProgramExit) {
    // The second call must find the open window and not create another.
    UPDATE_SAPAAN();
    UPDATE_SAPAAN();
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("UPDATE_SAPAAN") && w->isVisible()) ++open;
    EXPECT_EQ(open, 1);
    EXPECT_NE(IS_RUNNING_WINDOW(KODE_UPDATE_SAPAAN), 0);
    // The open window has to notice the flag by itself and close, without a call from here; the
    // fixture resets the flag afterwards.
    glo::FLAG_EXIT_PROGRAM = 1;
    QTRY_COMPARE_WITH_TIMEOUT(IS_RUNNING_WINDOW(KODE_UPDATE_SAPAAN), 0, 5000);
}

}  // namespace
}  // namespace tavo::test
