// Enter and the arrow keys on each kind of control of a real window offscreen: where the
// focus goes, what the control still does itself, and nothing at all before Init.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "shell/key_nav.h"

namespace tavo {
namespace {

// Sends real key presses to controls in an active window and reports where the focus went. A
// KeyNavWindow puts the control under test between two entry fields, so a move forward or back
// shows as focus on one of them. KeyNavClass does nothing until Init is called, and Init also
// decides whether Left and Right stay inside lists. A table runs the kinds of control against
// their keys; the remaining tests look at the control's own reaction, the state before Init,
// excluded controls and an order set by the window.
enum class Focus { Next, Previous, Stays };

const char* focusName(Focus f) { return f == Focus::Next ? "next" : f == Focus::Previous ? "previous" : "stays"; }

// A window of three rows: an entry field, the control under test, an entry field; a radio
// button's partner of its group comes last.
class KeyNavWindow {
public:
    // The creation order matters: Qt's focus chain follows it, so before, control and after are
    // also each other's neighbours for Tab. A radio partner is made last and so does not come
    // between them.
    explicit KeyNavWindow(const std::function<QWidget*(QWidget*)>& make) {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        control = make(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(control);
        layout->addWidget(after);
        if (qobject_cast<QRadioButton*>(control)) {
            partner = new QRadioButton(QStringLiteral("Dua"), &window);
            layout->addWidget(partner);
        }
        nav = new KeyNavClass(&window);
    }
    // Keyboard focus needs an active window, so a test stops when this returns false instead of
    // judging key presses that went nowhere.
    bool show() {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
    // Focus is put on the control first, so each press starts from there even after an earlier one
    // moved away. Stays means that neither neighbour has the focus, which is not quite the same as
    // the control having it: Down on a radio button moves to the partner and still counts as
    // Stays.
    Focus press(Qt::Key key) {
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, key);
        QWidget* f = window.focusWidget();
        return f == after ? Focus::Next : f == before ? Focus::Previous : Focus::Stays;
    }

    QDialog window;
    QLineEdit* before = nullptr;
    QWidget* control = nullptr;
    QLineEdit* after = nullptr;
    QRadioButton* partner = nullptr;
    KeyNavClass* nav = nullptr;
};

QWidget* entry(QWidget* p) { return new QLineEdit(QStringLiteral("abc"), p); }
QWidget* multiLine(QWidget* p) { return new QPlainTextEdit(QStringLiteral("satu\ndua"), p); }
QWidget* richMultiLine(QWidget* p) { return new QTextEdit(p); }
// The same widget class as multiLine, but marked through setOneLine, so Enter, Up and Down leave
// it as they leave an entry field.
QWidget* oneLine(QWidget* p) {
    auto* t = new QPlainTextEdit(p);
    KeyNavClass::setOneLine(t);
    return t;
}
QWidget* spin(QWidget* p) {
    auto* s = new QSpinBox(p);
    // A value inside the range, so that Up has a visible effect: 5 becomes 6.
    s->setValue(5);
    return s;
}
QWidget* dateSpin(QWidget* p) { return new QDateEdit(p); }
QWidget* combo(QWidget* p) {
    auto* c = new QComboBox(p);
    // Being editable is what sets this apart from dropList: Right moves the text cursor here and
    // is kept, while the plain drop-down list gives it up.
    c->setEditable(true);
    c->addItems({QStringLiteral("a"), QStringLiteral("b")});
    return c;
}
QWidget* dropList(QWidget* p) {
    auto* c = new QComboBox(p);
    c->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    return c;
}
QWidget* list(QWidget* p) {
    auto* l = new QListWidget(p);
    l->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The middle row of three, so Up and Down both have a row to go to and the list has a use for
    // them.
    l->setCurrentRow(1);
    return l;
}
QWidget* button(QWidget* p) {
    auto* b = new QPushButton(QStringLiteral("OK"), p);
    // Push buttons in a dialog are auto-default unless told otherwise; this one is used for the
    // arrow keys alone.
    b->setAutoDefault(false);
    return b;
}
QWidget* radio(QWidget* p) {
    auto* r = new QRadioButton(QStringLiteral("Satu"), p);
    r->setChecked(true);
    return r;
}
QWidget* check(QWidget* p) { return new QCheckBox(QStringLiteral("Centang"), p); }
QWidget* slider(QWidget* p) { return new QSlider(Qt::Horizontal, p); }

struct Case {
    const char* kind;
    QWidget* (*make)(QWidget*);
    // Passed to Init. With 1, lists and drop-down lists keep Left and Right; Enter still moves on
    // from a list.
    std::uint8_t arrowsStayInLists;
    Qt::Key key;
    Focus expected;
};

// The pattern behind the rows: a control keeps the keys it has a use for and gives up the others.
// An entry field needs Left and Right for its cursor but not Up and Down, a list the reverse, and
// a check box needs no arrow at all. Enter moves on from most kinds, but stays with multi-line
// texts and the slider.
TEST(KeyNav, EachKindOfControlGivesUpItsKeysAndKeepsTheOthers) {
    const Case cases[] = {
        {"entry", entry, 0, Qt::Key_Return, Focus::Next},
        {"entry", entry, 0, Qt::Key_Enter, Focus::Next},
        {"entry", entry, 0, Qt::Key_Down, Focus::Next},
        {"entry", entry, 0, Qt::Key_Up, Focus::Previous},
        {"entry", entry, 0, Qt::Key_Left, Focus::Stays},
        {"entry", entry, 0, Qt::Key_Right, Focus::Stays},
        {"multi-line text", multiLine, 0, Qt::Key_Return, Focus::Stays},
        {"multi-line text", multiLine, 0, Qt::Key_Up, Focus::Stays},
        {"multi-line text", multiLine, 0, Qt::Key_Down, Focus::Stays},
        {"multi-line rich text", richMultiLine, 0, Qt::Key_Return, Focus::Stays},
        {"one-line text", oneLine, 0, Qt::Key_Return, Focus::Next},
        {"one-line text", oneLine, 0, Qt::Key_Down, Focus::Next},
        {"one-line text", oneLine, 0, Qt::Key_Up, Focus::Previous},
        {"spin box", spin, 0, Qt::Key_Return, Focus::Next},
        {"spin box", spin, 0, Qt::Key_Up, Focus::Stays},
        {"spin box", spin, 0, Qt::Key_Down, Focus::Stays},
        {"date spin box", dateSpin, 0, Qt::Key_Return, Focus::Next},
        {"combo box", combo, 0, Qt::Key_Return, Focus::Next},
        {"combo box", combo, 0, Qt::Key_Down, Focus::Stays},
        {"combo box", combo, 0, Qt::Key_Right, Focus::Stays},
        {"drop-down list", dropList, 0, Qt::Key_Return, Focus::Next},
        {"drop-down list", dropList, 0, Qt::Key_Right, Focus::Next},
        {"drop-down list", dropList, 0, Qt::Key_Left, Focus::Previous},
        {"drop-down list", dropList, 0, Qt::Key_Down, Focus::Stays},
        {"drop-down list", dropList, 1, Qt::Key_Right, Focus::Stays},
        {"list", list, 0, Qt::Key_Return, Focus::Next},
        {"list", list, 0, Qt::Key_Down, Focus::Stays},
        {"list", list, 0, Qt::Key_Up, Focus::Stays},
        {"list", list, 0, Qt::Key_Right, Focus::Next},
        {"list", list, 0, Qt::Key_Left, Focus::Previous},
        {"list", list, 1, Qt::Key_Right, Focus::Stays},
        {"list", list, 1, Qt::Key_Left, Focus::Stays},
        {"list", list, 1, Qt::Key_Return, Focus::Next},
        {"button", button, 0, Qt::Key_Down, Focus::Next},
        {"button", button, 0, Qt::Key_Right, Focus::Next},
        {"button", button, 0, Qt::Key_Up, Focus::Previous},
        {"button", button, 0, Qt::Key_Left, Focus::Previous},
        {"radio button", radio, 0, Qt::Key_Return, Focus::Next},
        {"radio button", radio, 0, Qt::Key_Down, Focus::Stays},
        {"check box", check, 0, Qt::Key_Return, Focus::Next},
        {"check box", check, 0, Qt::Key_Down, Focus::Next},
        {"check box", check, 0, Qt::Key_Right, Focus::Next},
        {"check box", check, 0, Qt::Key_Up, Focus::Previous},
        {"check box", check, 0, Qt::Key_Left, Focus::Previous},
        {"check box", check, 0, Qt::Key_Space, Focus::Stays},
        {"slider", slider, 0, Qt::Key_Return, Focus::Stays},
        {"slider", slider, 0, Qt::Key_Right, Focus::Stays},
    };
    for (const Case& c : cases) {
        // A new window for each row, so no focus, value or Init setting carries over from the row
        // before.
        KeyNavWindow w(c.make);
        w.nav->Init(c.arrowsStayInLists);
        ASSERT_TRUE(w.show());
        const Focus got = w.press(c.key);
        EXPECT_EQ(got, c.expected) << c.kind << " Init(" << int(c.arrowsStayInLists) << ") key "
                                   << QTest::toString(c.key) << ": " << focusName(got) << ", wanted "
                                   << focusName(c.expected);
    }
}

TEST(KeyNav, KeysTheControlKeepsStillWorkInIt) {
    {
        KeyNavWindow w(multiLine);
        w.nav->Init(0);
        ASSERT_TRUE(w.show());
        auto* text = static_cast<QPlainTextEdit*>(w.control);
        text->setFocus();
        // The cursor starts at the beginning of the text, so without this the new line would be
        // inserted before "satu".
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("tiga"));
        EXPECT_EQ(text->toPlainText(), QStringLiteral("satu\ndua\ntiga"));
        EXPECT_EQ(w.window.focusWidget(), text);
    }
    {
        KeyNavWindow w(check);
        w.nav->Init(0);
        ASSERT_TRUE(w.show());
        // Space is not among the keys taken, so the box itself receives it and toggles.
        w.press(Qt::Key_Space);
        EXPECT_TRUE(static_cast<QCheckBox*>(w.control)->isChecked());
    }
    {
        KeyNavWindow w(spin);
        w.nav->Init(0);
        ASSERT_TRUE(w.show());
        w.press(Qt::Key_Up);
        EXPECT_EQ(static_cast<QSpinBox*>(w.control)->value(), 6);
    }
    {
        KeyNavWindow w(radio);
        w.nav->Init(0);
        ASSERT_TRUE(w.show());
        w.press(Qt::Key_Down);
        // press() would report Stays here, so the focus is checked directly. The partner has the
        // same parent, which puts both buttons in one exclusive group, and the arrow checks it as
        // well.
        EXPECT_EQ(w.window.focusWidget(), w.partner);
        EXPECT_TRUE(w.partner->isChecked());
    }
    {
        // Enter is not taken on a button: the button is pressed and keeps the focus.
        KeyNavWindow w([](QWidget* p) -> QWidget* { return new QPushButton(QStringLiteral("OK"), p); });
        w.nav->Init(0);
        ASSERT_TRUE(w.show());
        int pressed = 0;
        QObject::connect(static_cast<QPushButton*>(w.control), &QPushButton::clicked, [&] { ++pressed; });
        EXPECT_EQ(w.press(Qt::Key_Return), Focus::Stays);
        // Exactly one click: the button and the dialog's default-button handling do not both react
        // to the same Enter.
        EXPECT_EQ(pressed, 1);
    }
}

TEST(KeyNav, BeforeInitEveryKeyReachesTheControl) {
    KeyNavWindow w(entry);
    ASSERT_TRUE(w.show());
    EXPECT_FALSE(w.nav->enabled());
    // The result is a bit mask of keys; 0 means that none is taken from the control.
    EXPECT_EQ(w.nav->takenKeys(w.control), 0u);
    EXPECT_EQ(w.press(Qt::Key_Return), Focus::Stays);
    EXPECT_EQ(w.press(Qt::Key_Down), Focus::Stays);
    // Handed over directly to check the return value: false means the event was not taken and goes
    // on to the control.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(w.nav->TakeEvent(w.control, &enter));

    w.nav->Init(0);
    EXPECT_TRUE(w.nav->enabled());
    // Left and Right are missing from the mask because an entry field moves its cursor with them.
    EXPECT_EQ(w.nav->takenKeys(w.control), unsigned(KeyNavClass::Enter | KeyNavClass::Up | KeyNavClass::Down));
    EXPECT_EQ(w.press(Qt::Key_Return), Focus::Next);
}

TEST(KeyNav, ExcludedControlsAreLeftAlone) {
    KeyNavWindow w(entry);
    // Excluded before Init, and Init does not undo it.
    w.nav->exclude(w.control);
    w.nav->Init(0);
    ASSERT_TRUE(w.show());
    EXPECT_EQ(w.nav->takenKeys(w.control), 0u);
    EXPECT_EQ(w.press(Qt::Key_Return), Focus::Stays);
    EXPECT_EQ(w.press(Qt::Key_Up), Focus::Stays);
    // The neighbours still move on.
    w.after->setFocus();
    // Exclusion concerns keys pressed in the control, not moves towards it: Up from the field
    // after still lands on the excluded one.
    QTest::keyClick(w.after, Qt::Key_Up);
    EXPECT_EQ(w.window.focusWidget(), w.control);
}

TEST(KeyNav, AWindowsOwnOrderLeadsTabAndEnterAndShiftTabComesBack) {
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    QLineEdit* field[4];
    // Made in index order, so without the pair below Tab would go 0, 1, 2, 3.
    for (QLineEdit*& f : field) layout->addWidget(f = new QLineEdit(&window));
    KeyNavClass nav(&window);
    // Links field 0 to field 2 in both directions, passing over field 1.
    nav.addOrder(field[0], field[2]);
    nav.Init(0);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    field[0]->setFocus();
    QTest::keyClick(field[0], Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), field[2]);
    // Shift+Tab arrives in Qt as Backtab with the Shift modifier. In the window's plain order it
    // would lead to field 1; the pair brings it back to field 0.
    QTest::keyClick(field[2], Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.focusWidget(), field[0]);
    QTest::keyClick(field[0], Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), field[2]);
    // Enter and Up use the same pair as Tab and Shift+Tab, so keyboard users get one order
    // whichever keys they use.
    QTest::keyClick(field[2], Qt::Key_Up);
    EXPECT_EQ(window.focusWidget(), field[0]);
    // Controls outside the pair follow the window's order.
    field[1]->setFocus();
    QTest::keyClick(field[1], Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), field[2]);
    // Field 2 is the end of the pair, so going forward from it follows the window's order again.
    QTest::keyClick(field[2], Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), field[3]);
}

}  // namespace
}  // namespace tavo
