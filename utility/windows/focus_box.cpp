/*
 * Marks the control that has the keyboard focus in one window by changing its background and
 * optionally adding a frame and a text marker. The application's focusChanged signal leads to
 * onFocusChanged, which finds the real control, erases the old mark and draws the new one. drawBox
 * saves the control's palette and font, and eraseBox puts them back, so the two must be called in
 * pairs. An event filter moves the mark with the control and removes it when the control is hidden
 * or disabled.
 */
#include "utility/windows/focus_box.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace tavo {

FocusBoxStyle FocusBoxStyle::standard() { return {}; }

FocusBoxStyle FocusBoxStyle::withMarker() {
    FocusBoxStyle s;
    s.markerMode = 1;
    return s;
}

FocusBoxStyle FocusBoxStyle::noFrame() {
    FocusBoxStyle s;
    s.drawFrame = false;
    return s;
}

// Editable and read-only fields get the same yellow, and the background alone marks the control,
// as no frame is drawn.
FocusBoxStyle FocusBoxStyle::yellowWide() {
    FocusBoxStyle s;
    s.colour = s.readOnlyColour = QColor(0xFF, 0xFF, 0x00);
    s.frameFill = s.readOnlyFrameFill = QColor(0xFF, 0xFF, 0x00);
    s.drawFrame = false;
    s.frameWidth = 2;
    return s;
}

namespace {

// The filled rectangle behind the marked control.
class FrameBox : public QWidget {
public:
    FrameBox(QWidget* parent, QColor pen, QColor fill) : QWidget(parent), pen_(pen), fill_(fill) {
        // Clicks pass through to what lies beneath, and with no focus policy the frame cannot take
        // the focus it is there to show.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("focusBoxFrame"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(pen_);
        p.setBrush(fill_);
        // A one-pixel outline reaches one pixel beyond the given size, so a box 84 wide is drawn
        // with 83 to keep its right and bottom edges inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor pen_;
    QColor fill_;
};

bool isReadOnly(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QAbstractSpinBox*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->isReadOnly();
    return false;
}

// Lists and drop lists keep their colours; only their frame and marker are drawn.
bool isListKind(const QWidget* w) {
    if (qobject_cast<const QAbstractItemView*>(w)) return true;
    // An editable combination box counts as an entry field and gets coloured; a plain drop list
    // does not.
    if (auto* c = qobject_cast<const QComboBox*>(w)) return !c->isEditable();
    return false;
}

}  // namespace

// The window becomes the parent and so owns the box; callers need not keep or delete the pointer.
FocusBox::FocusBox(QWidget* window, const FocusBoxStyle& style) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("focusBox"));
    // Must come before any drawing, because it sets the style and fills the list of excluded
    // types.
    init(style);
    connect(qApp, &QApplication::focusChanged, this, &FocusBox::onFocusChanged);
    window_->installEventFilter(this);
    // A window that already has the focus when the box is attached.
    if (window_->isVisible() && window_->isActiveWindow() && QApplication::focusWidget() &&
        QApplication::focusWidget()->window() == window_)
        drawBox(controlOf(QApplication::focusWidget()));
}

FocusBox::~FocusBox() { eraseBox(); }

void FocusBox::init(const FocusBoxStyle& style) {
    // Erased while the old style is still in place, since eraseBox looks at its bold setting to
    // decide whether to restore the font.
    eraseBox();
    style_ = style;
    while (style_.markerText.endsWith(QLatin1Char(' '))) style_.markerText.chop(1);
    // Trailing blanks are gone by now, so ">>>  " becomes ">>>" and then ">>". Text made of blanks
    // alone ends up empty and draws no marker.
    style_.markerText = style_.markerText.left(2);
    // Types added through addExcludedType are dropped too and must be added again after init.
    excluded_.clear();
    addStandardExclusions();
}

void FocusBox::addStandardExclusions() {
    for (const QMetaObject* mo :
         {&QLabel::staticMetaObject, &QGroupBox::staticMetaObject, &QDialog::staticMetaObject,
          &QProgressBar::staticMetaObject, &QToolBar::staticMetaObject, &QMenu::staticMetaObject,
          &QMenuBar::staticMetaObject, &QMainWindow::staticMetaObject, &QTabBar::staticMetaObject,
          &QTabWidget::staticMetaObject, &QStackedWidget::staticMetaObject, &QTextBrowser::staticMetaObject,
          &QPushButton::staticMetaObject, &QToolButton::staticMetaObject, &QDialogButtonBox::staticMetaObject})
        excluded_.push_back(mo);
}

void FocusBox::addExcludedType(const QMetaObject* kind) {
    if (kind) excluded_.push_back(kind);
}

// Matches subclasses as well: excluding QDialog covers each class derived from it. QTextBrowser is
// listed by itself, so a plain QTextEdit can still be marked.
bool FocusBox::isExcluded(const QWidget* w) const {
    for (const QMetaObject* mo : excluded_)
        if (w->metaObject()->inherits(mo)) return true;
    return false;
}

// Climbs only through such holders and stops at the first ordinary parent: from the line edit of a
// combination box it reaches the box, but not the group around it.
QWidget* FocusBox::controlOf(QWidget* w) const {
    // The editor inside a combination or spin box, or a scroll area's viewport, stands for
    // the control that holds it.
    while (w && w->parentWidget() && w != window_) {
        QWidget* p = w->parentWidget();
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) {
            w = p;
            continue;
        }
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p); area && area->viewport() == w) {
            w = p;
            continue;
        }
        break;
    }
    return w;
}

bool FocusBox::canFrame(QWidget* control) const {
    return control && control != window_ && control->isEnabled() && control->isVisible() && !isExcluded(control);
}

// Expects the previous mark to be erased already, as it overwrites the saved palette and font. A
// control that may not be marked just leaves current_ null.
void FocusBox::drawBox(QWidget* control) {
    if (!canFrame(control)) {
        current_ = nullptr;
        return;
    }
    current_ = control;
    // Reset here so that eraseBox does not restore saved values for a list, whose colours are left
    // alone.
    coloured_ = false;
    control->installEventFilter(this);
    const bool readOnly = isReadOnly(control);
    if (!isListKind(control) && style_.colourChange) {
        // Notes whether the palette was set on the control itself or inherited. Putting an
        // inherited one back as if it were its own would cut the control off from later changes in
        // its parent.
        savedExplicitPalette_ = control->testAttribute(Qt::WA_SetPalette);
        savedPalette_ = control->palette();
        savedExplicitFont_ = control->testAttribute(Qt::WA_SetFont);
        savedFont_ = control->font();
        // The drop-down list of a combination box keeps its own colours.
        popup_ = nullptr;
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // Saved before the control's palette changes below, because the list would by then
            // have inherited the new background.
            popup_ = combo->view();
            popupExplicitPalette_ = popup_->testAttribute(Qt::WA_SetPalette);
            popupPalette_ = popup_->palette();
        }
        if (style_.bold) {
            QFont f = control->font();
            f.setWeight(QFont::Bold);
            control->setFont(f);
        }
        QPalette pal = control->palette();
        pal.setColor(QPalette::Base, readOnly ? style_.readOnlyColour : style_.colour);
        control->setPalette(pal);
        if (popup_) {
            // The list inherits the box's palette: pin its own background.
            QPalette own = popup_->palette();
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                own.setColor(group, QPalette::Base, popupPalette_.color(group, QPalette::Base));
            popup_->setPalette(own);
        }
        coloured_ = true;
    }
    QWidget* parent = control->parentWidget();
    if (!parent) return;
    const QRect g = control->geometry();
    if (style_.drawFrame) {
        const int fw = style_.frameWidth;
        // The frame is a sibling placed behind the control, so only its rim shows. With a width of
        // 2, a control at 100,50 sized 80 by 20 gets a frame at 98,48 sized 84 by 24.
        auto* box = new FrameBox(parent, readOnly ? style_.readOnlyFramePen : style_.framePen,
                                 readOnly ? style_.readOnlyFrameFill : style_.frameFill);
        box->setGeometry(g.adjusted(-fw, -fw, fw, fw));
        box->lower();
        frame_ = box;
        box->show();
    }
    if (style_.markerMode == 1 && !style_.markerText.isEmpty()) {
        auto* label = new QLabel(style_.markerText, parent);
        label->setObjectName(QStringLiteral("focusBoxMarker"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFocusPolicy(Qt::NoFocus);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, style_.markerColour);
        label->setPalette(pal);
        // The marker fills the strip just left of the control: with an offset of 12 and a control
        // at x 100 it spans 88 to 100.
        label->setGeometry(g.x() - style_.markerOffset, g.y(), style_.markerOffset, g.height());
        label->lower();
        marker_ = label;
        label->show();
    }
    // Showing them may have made the layout place the control anew.
    redraw();
}

void FocusBox::eraseBox() {
    // Both pointers are null if the parent has already deleted the widgets, and deleting null does
    // nothing.
    delete frame_.data();
    delete marker_.data();
    QWidget* control = current_;
    // Cleared before palette and font are restored, so events caused by the restoring are no
    // longer taken as the marked control's.
    current_ = nullptr;
    if (!control) return;
    control->removeEventFilter(this);
    if (coloured_) {
        // An empty palette drops the control's own setting and lets it inherit again; the font and
        // the list below are handled the same way.
        control->setPalette(savedExplicitPalette_ ? savedPalette_ : QPalette());
        if (style_.bold) control->setFont(savedExplicitFont_ ? savedFont_ : QFont());
        if (popup_) {
            popup_->setPalette(popupExplicitPalette_ ? popupPalette_ : QPalette());
            popup_ = nullptr;
        }
    }
    coloured_ = false;
}

void FocusBox::redraw() {
    // Frame and marker follow the control to where the layout put it.
    if (!current_) return;
    const QRect g = current_->geometry();
    const int fw = style_.frameWidth;
    if (frame_) frame_->setGeometry(g.adjusted(-fw, -fw, fw, fw));
    if (marker_) marker_->setGeometry(g.x() - style_.markerOffset, g.y(), style_.markerOffset, g.height());
}

void FocusBox::onFocusChanged(QWidget*, QWidget* now) {
    // The signal covers the whole application. When the focus goes to another window or to
    // nothing, the mark stays where it is.
    if (!now || now->window() != window_ || !window_->isVisible()) return;
    QWidget* control = controlOf(now);
    // Focus moving within one control, such as from a combination box to its inner editor, needs
    // no redraw.
    if (control == current_ && (frame_ || marker_ || coloured_)) return;
    // Runs even if the new control is excluded, so moving to a button removes the old mark and
    // draws none.
    eraseBox();
    drawBox(control);
}

bool FocusBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)
            // After the layout has placed the controls anew.
            QTimer::singleShot(0, this, &FocusBox::redraw);
        // Every path returns false: the filter only observes, and the event still reaches its
        // target.
        return false;
    }
    if (watched == current_.data()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            redraw();
            break;
        case QEvent::Hide:
            eraseBox();
            break;
        case QEvent::EnabledChange:
            // The event arrives after the state has changed, so isEnabled already gives the new
            // value.
            if (!current_->isEnabled()) eraseBox();
            break;
        default:
            break;
        }
    }
    return false;
}

}  // namespace tavo
