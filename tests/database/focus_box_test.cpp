// The focus highlight on a real window offscreen: focus moved as a user moves it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "database/windows/focus_box.h"

namespace tavo {
namespace {

// The same colour as FocusBoxStyle::standard(), which the last test checks.
const QColor kLightYellow(0xFF, 0xFF, 0x80);

// Builds one form with a control of each kind that the highlight treats differently. The form
// layout makes the controls children of window, so deleting window frees them and the pointers
// here own nothing. Tests create the FocusBox first, then call show() and move the focus with
// focus().
class FocusBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new QDialog;
        auto* form = new QFormLayout(window);
        first = new QLineEdit;
        second = new QLineEdit;
        readOnly = new QLineEdit;
        readOnly->setReadOnly(true);
        combo = new QComboBox;
        combo->setEditable(true);
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        dropList = new QComboBox;
        dropList->addItems({QStringLiteral("x"), QStringLiteral("y")});
        spin = new QSpinBox;
        check = new QCheckBox(QStringLiteral("Tick"));
        disabled = new QLineEdit;
        disabled->setEnabled(false);
        hidden = new QLineEdit;
        list = new QListWidget;
        list->addItem(QStringLiteral("row"));
        button = new QPushButton(QStringLiteral("OK"));
        form->addRow(QStringLiteral("First"), first);
        form->addRow(QStringLiteral("Second"), second);
        form->addRow(QStringLiteral("Read-only"), readOnly);
        form->addRow(QStringLiteral("Combo"), combo);
        form->addRow(QStringLiteral("Drop list"), dropList);
        form->addRow(QStringLiteral("Spin"), spin);
        form->addRow(check);
        form->addRow(QStringLiteral("Disabled"), disabled);
        form->addRow(QStringLiteral("Hidden"), hidden);
        form->addRow(QStringLiteral("List"), list);
        form->addRow(button);
        // Read before a FocusBox exists, so it is the colour an unmarked control must return to.
        plainBase = first->palette().color(QPalette::Base);
    }
    void TearDown() override { delete window; }

    void show() {
        window->show();
        hidden->hide();
        QApplication::setActiveWindow(window);
        // Keyboard focus reaches a control only in an active window. A failed ASSERT here ends
        // show() but not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void focus(QWidget* w) {
        // Moves the focus as the Tab key would, then handles pending events so that the checks see
        // the finished state.
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    static QColor base(QWidget* w) { return w->palette().color(QPalette::Base); }

    QDialog* window = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QLineEdit* readOnly = nullptr;
    QComboBox* combo = nullptr;
    QComboBox* dropList = nullptr;
    QSpinBox* spin = nullptr;
    QCheckBox* check = nullptr;
    QLineEdit* disabled = nullptr;
    QLineEdit* hidden = nullptr;
    QListWidget* list = nullptr;
    QPushButton* button = nullptr;
    QColor plainBase;
};

TEST_F(FocusBoxTest, FocusMovingMarksTheNewControlAndRestoresTheOld) {
    auto* box = new FocusBox(window);
    box->addExcludedType<QCheckBox>();
    show();
    focus(first);
    EXPECT_EQ(box->current(), first);
    EXPECT_EQ(base(first), kLightYellow);
    ASSERT_NE(box->frameWidget(), nullptr);
    // With the default style the frame has exactly the control's geometry; the resize test shows
    // how a frame width makes it larger. The two rectangles can be compared because both widgets
    // have the same parent.
    EXPECT_EQ(box->frameWidget()->geometry(), first->geometry());
    EXPECT_EQ(box->frameWidget()->parentWidget(), first->parentWidget());

    focus(second);
    EXPECT_EQ(box->current(), second);
    EXPECT_EQ(base(first), plainBase);
    // The right colour is not enough: the attribute must be clear as well, so that the control
    // inherits its palette again instead of keeping a copy.
    EXPECT_FALSE(first->testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(base(second), kLightYellow);
    EXPECT_EQ(box->frameWidget()->geometry(), second->geometry());

    // A button, and a kind the window excluded, leave nothing marked.
    for (QWidget* excluded : {static_cast<QWidget*>(button), static_cast<QWidget*>(check)}) {
        // Each round first marks second again, so that there is a highlight for the excluded
        // control to remove.
        focus(second);
        focus(excluded);
        EXPECT_EQ(box->current(), nullptr) << excluded->metaObject()->className();
        EXPECT_EQ(base(second), plainBase);
        EXPECT_EQ(box->frameWidget(), nullptr);
    }

    // The spin box's own editor stands for the spin box.
    focus(spin);
    EXPECT_EQ(box->current(), spin);
    EXPECT_EQ(base(spin), kLightYellow);
}

TEST_F(FocusBoxTest, ControlsThatCannotTakeInputAreNeverMarked) {
    auto* box = new FocusBox(window);
    box->addExcludedType<QCheckBox>();
    show();
    struct Case {
        QWidget* control;
        bool markable;
    };
    // The check box is refused because its type was excluded above, the push button without such a
    // call. The read-only field is accepted, since it can still take the focus. The label is a
    // child of window and is freed with it.
    const Case cases[] = {
        {first, true},   {readOnly, true},           {combo, true},  {dropList, true},
        {list, true},    {spin, true},               {check, false}, {disabled, false},
        {hidden, false}, {button, false},            {window, false},
        {new QLabel(QStringLiteral("text"), window), false},
    };
    for (const Case& c : cases) EXPECT_EQ(box->canFrame(c.control), c.markable) << c.control->metaObject()->className();
    // Selecting a disabled control directly marks nothing.
    focus(first);
    // Clears the mark on first, so the null results below can only mean that drawBox refused the
    // disabled control.
    box->eraseBox();
    box->drawBox(disabled);
    EXPECT_EQ(box->current(), nullptr);
    EXPECT_EQ(box->frameWidget(), nullptr);
}

TEST_F(FocusBoxTest, ComboIsColouredButItsListIsNotAndListsKeepTheirColours) {
    auto* box = new FocusBox(window);
    // Taken before the combo gets the focus, as the colour its list must keep both closed and
    // open.
    const QColor listBase = base(combo->view());
    show();
    focus(combo);
    EXPECT_EQ(box->current(), combo);
    EXPECT_EQ(base(combo), kLightYellow);
    EXPECT_EQ(base(combo->lineEdit()), kLightYellow);
    EXPECT_EQ(base(combo->view()), listBase);
    combo->showPopup();
    QApplication::processEvents();
    EXPECT_EQ(base(combo->view()), listBase);
    combo->hidePopup();

    // A drop list and a list box get the frame only.
    for (QWidget* w : {static_cast<QWidget*>(dropList), static_cast<QWidget*>(list)}) {
        // Read just before the focus arrives, so the comparison shows that the control has a frame
        // but no new colour.
        const QColor before = base(w);
        focus(w);
        EXPECT_EQ(box->current(), w);
        EXPECT_EQ(base(w), before);
        ASSERT_NE(box->frameWidget(), nullptr);
    }
    focus(first);
    EXPECT_EQ(base(combo), plainBase);
}

TEST_F(FocusBoxTest, ReadOnlyControlsGetTheReadOnlyColourAndExplicitPalettesComeBack) {
    FocusBoxStyle style;
    style.readOnlyColour = QColor(Qt::cyan);
    style.readOnlyFrameFill = QColor(Qt::green);
    auto* box = new FocusBox(window, style);
    QPalette own = second->palette();
    own.setColor(QPalette::Base, Qt::magenta);
    // Gives second a palette of its own before it is marked. After the focus leaves, magenta must
    // come back rather than the default colour, and the attribute must stay set, unlike for first
    // in the opening test.
    second->setPalette(own);
    show();
    focus(readOnly);
    EXPECT_EQ(base(readOnly), QColor(Qt::cyan));
    focus(first);
    EXPECT_EQ(base(first), kLightYellow);
    EXPECT_EQ(base(readOnly), plainBase);
    focus(second);
    EXPECT_EQ(base(second), kLightYellow);
    focus(first);
    EXPECT_EQ(base(second), QColor(Qt::magenta));
    EXPECT_TRUE(second->testAttribute(Qt::WA_SetPalette));
    (void)box;
}

TEST_F(FocusBoxTest, FrameAndMarkerFollowTheControlAfterAResize) {
    FocusBoxStyle style = FocusBoxStyle::withMarker();
    style.frameWidth = 2;
    auto* box = new FocusBox(window, style);
    show();
    focus(first);
    ASSERT_NE(box->markerWidget(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(box->markerWidget())->text(), QStringLiteral("\u00BB"));
    EXPECT_EQ(box->markerWidget()->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    const QRect before = first->geometry();
    window->resize(window->width() + 200, window->height() + 100);
    // The layout works through posted events, and a move of the control can post more, so several
    // rounds are run before the geometry is read.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // If the control had not moved, a frame left at its old place would pass the checks below.
    ASSERT_NE(first->geometry(), before);
    const QRect g = first->geometry();
    // A frame width of 2 pushes each side out by 2. The marker is 8 wide and ends where the
    // control begins: for a control at x = 100 it covers 92 to 99.
    EXPECT_EQ(box->frameWidget()->geometry(), g.adjusted(-2, -2, 2, 2));
    EXPECT_EQ(box->markerWidget()->geometry(), QRect(g.x() - 8, g.y(), 8, g.height()));
    // Frame and marker lie behind the controls and take no clicks.
    EXPECT_TRUE(box->frameWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Qt keeps sibling widgets in stacking order in this list, lowest first, so a smaller index
    // means that the frame lies behind the control.
    const QObjectList siblings = first->parentWidget()->children();
    EXPECT_LT(siblings.indexOf(box->frameWidget()), siblings.indexOf(first));

    // Hiding the marked control restores it; the focus moves on and the frame with it.
    first->hide();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_NE(box->current(), first);
    EXPECT_EQ(base(first), plainBase);
    // The test does not fix where the focus lands after the hide. If a control is marked, the
    // frame must surround that one.
    if (box->current()) EXPECT_EQ(box->frameWidget()->geometry(), box->current()->geometry().adjusted(-2, -2, 2, 2));
    box->eraseBox();
    EXPECT_EQ(box->frameWidget(), nullptr);
    EXPECT_EQ(box->markerWidget(), nullptr);
    // Searches by object name, so a marker that the box no longer points to but has left in the
    // window would still be found.
    EXPECT_EQ(first->parentWidget()->findChildren<QLabel*>(QStringLiteral("focusBoxMarker")).size(), 0);
}

TEST_F(FocusBoxTest, StylesOfTheWindows) {
    // This style has a width of 2 although its frame is switched off, so the two settings are
    // independent.
    const FocusBoxStyle yellow = FocusBoxStyle::yellowWide();
    EXPECT_EQ(yellow.colour, QColor(0xFF, 0xFF, 0x00));
    EXPECT_FALSE(yellow.drawFrame);
    EXPECT_EQ(yellow.frameWidth, 2);
    EXPECT_FALSE(FocusBoxStyle::noFrame().drawFrame);
    const FocusBoxStyle standard = FocusBoxStyle::standard();
    EXPECT_EQ(standard.colour, kLightYellow);
    EXPECT_TRUE(standard.drawFrame);
    EXPECT_EQ(standard.markerMode, 0);
    EXPECT_FALSE(standard.bold);
}

}  // namespace
}  // namespace tavo
