// The template editor driven as a user would, against the test database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_scheduler.h"
#include "database/sched_rows.h"
#include "smssettings/windows/template_window.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"

namespace tavo::harlok {
namespace {

// Fills in TemplateWindow dialogs, presses save, and compares the template table, the refresh flag
// and the captured messages. A window opened with mode 0 adds a row, while mode 1 with an id loads
// that row and writes it back. The fixture clears the refresh flag beforehand and resets the
// language and the message answerer afterwards, since they are shared by the process.
class TemplateEditor : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        glo::FLAG_TEMPLATE_REFRESH = 0;
        setHeadlessMessageAnswerer([this](const QString&, const QString& message, const QString&) {
            messages << message;
            return 1;
        });
    }
    void TearDown() override {
        setHeadlessMessageAnswerer({});
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        SchemaDbTest::TearDown();
    }
    // The highest id is the only one because no test here stores more than one template; an empty
    // table gives 0.
    static qint64 onlyId() { return dbScalar(QStringLiteral("select max(id_template) from template")).toLongLong(); }
    // A column name cannot be bound as a parameter, so it is put into the SQL text, while the id
    // is bound.
    static QString stored(qint64 id, const char* column) {
        return dbScalar(QStringLiteral("select %1 from template where id_template = ?").arg(QLatin1String(column)), {id})
            .toString();
    }
    QStringList messages;
};

TEST_F(TemplateEditor, NewAndChangedTemplatesAreStoredAndTheListRefreshed) {
    TemplateWindow add(0, 0);
    add.titleField()->setText(QStringLiteral("Rapat"));
    // The single quotes would end an SQL string if the text were pasted into the statement; they
    // must come back unchanged.
    add.textField()->setPlainText(QStringLiteral("Rapat jam 10 di ruang 'A'."));
    add.saveButton()->click();
    EXPECT_EQ(add.result(), QDialog::Accepted);
    EXPECT_EQ(glo::FLAG_TEMPLATE_REFRESH.load(), 1);
    const qint64 id = onlyId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored(id, "pesan_sms"), QStringLiteral("Rapat jam 10 di ruang 'A'."));

    TemplateWindow change(1, id);
    EXPECT_EQ(change.titleField()->text(), QStringLiteral("Rapat"));
    EXPECT_EQ(change.titleField()->maxLength(), 40);
    // The limit works in the field itself: of 1700 characters 1600 remain before save is pressed,
    // and no message is shown.
    change.textField()->setPlainText(QString(1700, QLatin1Char('x')));
    EXPECT_EQ(change.textField()->toPlainText().size(), 1600);
    change.saveButton()->click();
    EXPECT_EQ(stored(id, "pesan_sms").size(), 1600);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(TemplateEditor, ChecksSpeakTheLanguageOfTheSetting) {
    struct Case {
        QString language, title, text, message;
    };
    // Blanks and line breaks alone count as empty in both fields. The second row has no language
    // set and still expects the Indonesian text, so that is the default.
    const Case cases[] = {
        {glo::BAHASA_INDONESIA, QStringLiteral("  "), QStringLiteral("isi"), QStringLiteral("Judul harap diisi.")},
        {QString(), QStringLiteral("Judul"), QStringLiteral(" \n "), QStringLiteral("Pesan harap diisi.")},
        {glo::BAHASA_INGGRIS, QString(), QStringLiteral("isi"), QStringLiteral("Specify title first.")},
        {glo::BAHASA_INGGRIS, QStringLiteral("Title"), QString(), QStringLiteral("Message cannot be empty. Please fill")},
    };
    for (const Case& c : cases) {
        glo::BAHASA.set(c.language);
        messages.clear();
        TemplateWindow w(0, 0);
        w.titleField()->setText(c.title);
        w.textField()->setPlainText(c.text);
        w.saveButton()->click();
        EXPECT_EQ(messages, QStringList{c.message}) << qPrintable(c.language);
        EXPECT_NE(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(onlyId(), 0);
    EXPECT_EQ(glo::FLAG_TEMPLATE_REFRESH.load(), 0);
    // English captions for the English setting.
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    TemplateWindow en(0, 0);
    EXPECT_EQ(en.saveButton()->text(), QStringLiteral(" Save"));
    EXPECT_EQ(en.titleField()->accessibleName(), QStringLiteral("Title"));
}

TEST_F(TemplateEditor, AFailedLoadNeverOverwritesTheStoredTemplate) {
    ASSERT_EQ(INSERT_TEMPLATE(QStringLiteral("Promo"), QStringLiteral("Diskon 10%")), 1);
    const qint64 id = onlyId();
    // The table is away only while the window is constructed, which makes its load fail. It is
    // back before save is pressed, so a write would succeed if the window let it through.
    ASSERT_TRUE(dbExec(QStringLiteral("rename table template to template_away")));
    TemplateWindow w(1, id);
    ASSERT_TRUE(dbExec(QStringLiteral("rename table template_away to template")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(w.titleField()->text(), QString());
    EXPECT_FALSE(w.saveButton()->isEnabled());
    w.titleField()->setText(QStringLiteral("x"));
    w.textField()->setPlainText(QStringLiteral("y"));
    // click() on a disabled button does nothing, so the typed x and y must not reach the row.
    w.saveButton()->click();
    EXPECT_EQ(stored(id, "nama_template"), QStringLiteral("Promo"));
    EXPECT_EQ(stored(id, "pesan_sms"), QStringLiteral("Diskon 10%"));
}

}  // namespace
}  // namespace tavo::harlok
