// The counter beside the text and the placeholder menu.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "common/glo.h"
#include "common/glo_settings.h"
#include "compose/sms_counter.h"
#include "utility/windows/placeholder_menu.h"

namespace tavo {
namespace {

// Checks the length counter against a table of texts, then the placeholder menu on both kinds of
// text field. The counter works on the trimmed text plus signature and reports units, encoding and
// a caption. The menu inserts a tag named by the current language and captions, which are globals,
// so the second test puts them back.
TEST(ComposeCounter, FollowsTheModemsSplitForGsmAndUnicodeTexts) {
    // A GSM text holds 160 units in one SMS and 153 in each part of a longer one; other texts hold
    // 70 and 67. The caption shows the room left in the last part as a negative number: 161 - 2 *
    // 153 = -145, and 71 - 2 * 67 = -63. An exactly full part, such as 306, shows no remainder.
    struct Case {
        QString text;
        QString signature;
        // Counts units, not visible characters: 80 brackets take two each and give 160.
        long characters;
        bool unicode;
        const char* parts;
    } cases[] = {
        {QString(), QString(), 0, false, "1 SMS"},
        {QString(160, u'a'), QString(), 160, false, "1 SMS"},
        {QString(161, u'a'), QString(), 161, false, "-145 kar (2 SMS)"},
        {QString(306, u'a'), QString(), 306, false, "(2 SMS)"},
        {QStringLiteral("  halo  "), QStringLiteral(" -Toko"), 10, false, "1 SMS"},   // trimmed, then signature
        {QString(159, u'a') + u'\u20AC', QString(), 161, false, "-145 kar (2 SMS)"},  // euro: extension, two
        {QString(80, u'[') , QString(), 160, false, "1 SMS"},
        {QString(70, u'\u00E9').replace(0, 1, u'\u0101'), QString(), 70, true, "1 SMS"},  // outside GSM: 70
        {QString(71, u'\u0101'), QString(), 71, true, "-63 kar (2 SMS)"},
        {QString(134, u'\u0101'), QString(), 134, true, "(2 SMS)"},
        {QStringLiteral("halo \U0001F600"), QString(), 7, true, "1 SMS"},  // a surrogate pair counts two
    };
    for (const Case& c : cases) {
        const sent::SmsCount n = sent::countSms(c.text, c.signature);
        EXPECT_EQ(n.characters, c.characters) << c.text.left(20).toStdString();
        EXPECT_EQ(n.unicode, c.unicode) << c.text.left(20).toStdString();
        EXPECT_EQ(n.parts, QString::fromUtf8(c.parts)) << c.text.left(20).toStdString();
    }
}

TEST(ComposePlaceholderMenu, InsertsAtTheSelectionStartCutToCapacity) {
    // The tag goes in at the selection start and the selected text stays. Text is held to 1600
    // characters by cutting the tail: 1598 + 6 for "<KOTA>" is 1604, so four x are lost.
    struct Case {
        QString text;
        int selStart;
        int selEnd;
        QString lang;
        const char* item;
        QString expected;
        int caret;
    } cases[] = {
        {"halo", 0, 0, "", "nama", "<NAMA>halo", 6},
        {"halo", 4, 4, glo::BAHASA_INDONESIA, "nama", "halo<NAMA>", 10},
        {"halo ani", 5, 8, glo::BAHASA_INGGRIS, "name", "halo <NAME>ani", 11},
        {QString(1598, u'x'), 1, 1, "", "kota", "x<KOTA>" + QString(1593, u'x'), 7},
        {"", 0, 0, "", "field1", "<FIELD 1>", 9},
        {"abc", 3, 3, "", "unknown", "abc", 3},
    };
    const QString savedLang = glo::BAHASA.get();
    for (const Case& c : cases) {
        glo::BAHASA.set(c.lang);
        QPlainTextEdit edit;
        edit.setPlainText(c.text);
        QTextCursor cur = edit.textCursor();
        cur.setPosition(c.selStart);
        // Leaves the caret at the selection's end, so inserting at the caret would give a
        // different result.
        cur.setPosition(c.selEnd, QTextCursor::KeepAnchor);
        edit.setTextCursor(cur);
        PlaceholderMenu menu(&edit, nullptr);
        menu.choose(QString::fromUtf8(c.item));
        EXPECT_EQ(edit.toPlainText(), c.expected) << c.item;
        EXPECT_EQ(edit.textCursor().position(), c.caret) << c.item;
    }
    glo::BAHASA.set(QStringLiteral("Klingon"));
    EXPECT_TRUE(placeholderItems().empty());
    glo::BAHASA.set(savedLang);
    // Set before the menu is built. The tag is the caption trimmed and put in capitals.
    glo::CAPTION_FIELD3.set(QStringLiteral(" Jabatan "));
    QLineEdit line;
    PlaceholderMenu menu(&line, nullptr);
    ASSERT_EQ(menu.menu()->actions().size(), 21);
    EXPECT_EQ(menu.menu()->actions()[13]->text(), "<JABATAN>");
    // Triggering the action tests the link from menu to field, which choose() alone would pass by.
    menu.menu()->actions()[1]->trigger();
    EXPECT_EQ(line.text(), "<NAMA>");
    glo::CAPTION_FIELD3.set(QStringLiteral("Field 3"));
}

}  // namespace
}  // namespace tavo
