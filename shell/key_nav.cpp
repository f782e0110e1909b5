/*
 * An event filter turns Enter and the arrow keys into focus moves. Init works out a key mask for
 * each control from its kind and its pairs and stores it in taken_; eventFilter then passes key
 * presses to TakeEvent, which looks up the mask and either calls PressTab or lets the press
 * through. addOrder and setOneLine have to come before Init, because the masks are computed there.
 * Controls created later are not watched until Init runs again.
 */
#include "shell/key_nav.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

namespace tavo {
namespace {

const char* const kOneLineProperty = "tavoOneLine";

// The taken key a key press stands for (0 for any other key or a key with modifiers).
unsigned keyOf(const QKeyEvent* e) {
    // The keypad flag is dropped, so Enter and the arrows of the numeric pad count as plain keys.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift; both give BackTab.
    case Qt::Key_Backtab: return mods & ~Qt::ShiftModifier ? 0 : KeyNavClass::BackTab;
    case Qt::Key_Tab:
        if (mods == Qt::ShiftModifier) return KeyNavClass::BackTab;
        return mods ? 0 : KeyNavClass::Tab;
    default: break;
    }
    if (mods) return 0;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyNavClass::Enter;
    case Qt::Key_Up: return KeyNavClass::Up;
    case Qt::Key_Down: return KeyNavClass::Down;
    case Qt::Key_Left: return KeyNavClass::Left;
    case Qt::Key_Right: return KeyNavClass::Right;
    default: return 0;
    }
}

bool canTakeFocus(const QWidget* w, const QWidget* window) {
    // Null is allowed, so the result of pairedAfter or pairedBefore can be passed straight in.
    // isVisibleTo ignores whether the window itself is shown yet.
    return w && w->isEnabled() && w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus);
}

}  // namespace

KeyNavClass::KeyNavClass(QWidget* window) : QObject(window), window_(window) {}

void KeyNavClass::exclude(QWidget* control) {
    if (control) excluded_.emplace_back(control);
}

void KeyNavClass::addOrder(QWidget* control, QWidget* next) {
    if (control && next) order_.emplace_back(control, next);
}

void KeyNavClass::setOneLine(QWidget* textBox, bool oneLine) {
    if (textBox) textBox->setProperty(kOneLineProperty, oneLine);
}

bool KeyNavClass::isOneLine(const QWidget* textBox) {
    return textBox && textBox->property(kOneLineProperty).toBool();
}

// The order of the tests matters: a header is also an item view, and radio buttons and check boxes
// are also abstract buttons, so the special class is tested before the general one. A combo box
// without an edit field counts as a list.
KeyNavClass::Kind KeyNavClass::kindOf(const QWidget* w) {
    if (qobject_cast<const QAbstractSpinBox*>(w)) return Kind::SpinBox;
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable() ? Kind::Combo : Kind::List;
    if (qobject_cast<const QLineEdit*>(w)) return Kind::Entry;
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)) return Kind::TextBox;
    if (qobject_cast<const QHeaderView*>(w)) return Kind::Other;
    if (qobject_cast<const QAbstractItemView*>(w)) return Kind::List;
    if (qobject_cast<const QRadioButton*>(w)) return Kind::Radio;
    if (qobject_cast<const QCheckBox*>(w)) return Kind::Check;
    if (qobject_cast<const QAbstractButton*>(w)) return Kind::Button;
    return Kind::Other;
}

// A control keeps the keys it needs itself: spin boxes, combo boxes and lists use Up and Down to
// change the value or row, radio buttons use the arrows within their group, and a multi-line box
// moves its cursor with them.
unsigned KeyNavClass::keysOf(Kind kind, const QWidget* control) const {
    switch (kind) {
    case Kind::TextBox: return isOneLine(control) ? Enter | Up | Down : Enter;
    case Kind::SpinBox: return Enter;
    case Kind::Entry: return Enter | Up | Down;
    case Kind::Combo: return Enter;
    case Kind::List: return arrowsStayInLists_ ? Enter : Enter | Left | Right;
    case Kind::Button: return Up | Down | Left | Right;
    case Kind::Radio: return Enter;
    case Kind::Check: return Enter | Up | Down | Left | Right;
    case Kind::Other: return 0;
    }
    return 0;
}

bool KeyNavClass::isExcluded(const QWidget* control) const {
    return std::any_of(excluded_.begin(), excluded_.end(), [control](const QPointer<QWidget>& w) { return w == control; });
}

QWidget* KeyNavClass::pairedAfter(const QWidget* control) const {
    // The pointers turn null when their widget is destroyed, so a pair with a lost end is skipped.
    for (const auto& [first, second] : order_)
        if (first == control && second) return second;
    return nullptr;
}

QWidget* KeyNavClass::pairedBefore(const QWidget* control) const {
    for (const auto& [first, second] : order_)
        if (second == control && first) return first;
    return nullptr;
}

void KeyNavClass::take(QObject* watched, const Taken& t) {
    if (!taken_.contains(watched)) {
        watched->installEventFilter(this);
        // Without this removal, a later object at the same address would inherit the old record.
        connect(watched, &QObject::destroyed, this, [this](QObject* gone) { taken_.remove(gone); });
    }
    taken_.insert(watched, t);
}

void KeyNavClass::Init(std::uint8_t arrowsStayInLists) {
    arrowsStayInLists_ = arrowsStayInLists != 0;
    for (QWidget* w : window_->findChildren<QWidget*>()) {
        // findChildren also reaches into child dialogs; their controls belong to another window
        // and are left out.
        if (w->window() != window_ || isExcluded(w)) continue;
        // The edit field inside a spin box or combo box belongs to it.
        if (qobject_cast<QLineEdit*>(w) &&
            (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())))
            continue;
        const Kind kind = kindOf(w);
        unsigned keys = keysOf(kind, w);
        // Plain Tab is taken only from paired controls. After addOrder(a, b), a gives up Tab and b
        // gives up BackTab; elsewhere Qt moves the focus itself.
        if (pairedAfter(w)) keys |= Tab;
        if (pairedBefore(w)) keys |= BackTab;
        if (keys == 0) continue;
        const Taken t{w, kind, keys};
        take(w, t);
        // Key presses can reach the inner edit field first, so it is watched too, with the record
        // of its owner.
        if (kind == Kind::SpinBox || kind == Kind::Combo || kind == Kind::List)
            for (QLineEdit* inner : w->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) take(inner, t);
    }
    enabled_ = true;
}

unsigned KeyNavClass::takenKeys(const QObject* control) const {
    const auto it = taken_.constFind(control);
    return enabled_ && it != taken_.constEnd() ? it->keys : 0;
}

bool KeyNavClass::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && TakeEvent(watched, event)) return true;
    return QObject::eventFilter(watched, event);
}

bool KeyNavClass::TakeEvent(QObject* control, QEvent* event) {
    if (!enabled_ || event->type() != QEvent::KeyPress) return false;
    const auto it = taken_.constFind(control);
    if (it == taken_.constEnd()) return false;
    // A copy, because moving the focus can run code that changes taken_ and would leave the
    // iterator invalid.
    const Taken t = *it;
    if (isExcluded(t.control)) return false;
    const unsigned key = keyOf(static_cast<QKeyEvent*>(event));
    // keyOf returns 0 for keys of no interest, so those fall through to the control here as well.
    if (!(key & t.keys)) return false;
    switch (key) {
    case Enter:
        if (t.kind == Kind::TextBox && !isOneLine(t.control)) {
            // Shift+Enter is not taken: the text box breaks the line itself.
            QKeyEvent lineBreak(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
            // This press passes through the filter again, but keyOf gives 0 for Enter with Shift,
            // so it is not handled twice.
            QCoreApplication::sendEvent(t.control, &lineBreak);
            return true;
        }
        PressTab(Qt::Key_Tab);
        return true;
    case Down:
    case Right: PressTab(Qt::Key_Tab); return true;
    case Up:
    case Left: PressTab(Qt::Key_Backtab); return true;
    case Tab: PressTab(Qt::Key_Tab); return true;
    case BackTab: PressTab(Qt::Key_Backtab); return true;
    default: return false;
    }
}

void KeyNavClass::PressTab(int key) {
    const bool back = key == Qt::Key_Backtab;
    // The focused control's own order first, then the window's Tab order.
    if (QWidget* focused = window_->focusWidget()) {
        const auto it = taken_.constFind(focused);
        // Pairs name the owning control, so focus in an inner field is mapped to its owner before
        // the lookup.
        const QWidget* control = it != taken_.constEnd() ? it->control : focused;
        QWidget* target = back ? pairedBefore(control) : pairedAfter(control);
        // A paired target that is hidden, disabled or outside the Tab order is passed over in
        // favour of the normal Tab order below.
        if (!isExcluded(control) && canTakeFocus(target, window_)) {
            target->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
    QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    // Sent to the window, which Init does not watch, so the stroke cannot come back into
    // TakeEvent; the window's own Tab handling moves the focus.
    QCoreApplication::sendEvent(window_, &press);
}

}  // namespace tavo
