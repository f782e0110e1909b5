#pragma once
// Enter and the arrow keys move the focus through a data-entry window as Tab and
// Shift+Tab do. Init takes chosen keys from each control of the window, by its kind;
// the class then handles those keys before the control sees them.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

namespace tavo {

class KeyNavClass : public QObject {
    Q_OBJECT
public:
    // Keys a control can give up.
    enum Key : unsigned {
        Enter = 1u << 0,
        Up = 1u << 1,
        Down = 1u << 2,
        Left = 1u << 3,
        Right = 1u << 4,
        Tab = 1u << 5,
        BackTab = 1u << 6,
    };

    // window: the top-level widget whose controls are handled (also the parent).
    explicit KeyNavClass(QWidget* window);

    // Filled before Init: controls left alone, and Tab orders of the window's own (Tab on
    // control goes to next, Shift+Tab on next comes back to control).
    void exclude(QWidget* control);
    void addOrder(QWidget* control, QWidget* next);

    // Takes the keys of every control the window has now, then starts acting.
    // arrowsStayInLists 0: Left and Right move on from lists as well.
    void Init(std::uint8_t arrowsStayInLists);
    bool enabled() const { return enabled_; }

    // An event of a control; true when a taken key was handled (the control never sees it).
    bool TakeEvent(QObject* control, QEvent* event);
    // One Tab stroke (Qt::Key_Tab) or Shift+Tab stroke (Qt::Key_Backtab) to the window.
    void PressTab(int key);

    // A text box marked one-line gives up Enter, Up and Down like an entry field.
    static void setOneLine(QWidget* textBox, bool oneLine = true);
    static bool isOneLine(const QWidget* textBox);

    // Keys taken on a control (0 when none, or before Init).
    unsigned takenKeys(const QObject* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Other, TextBox, SpinBox, Entry, Combo, List, Button, Radio, Check };
    struct Taken {
        QWidget* control = nullptr;  // the control the keys belong to (the owner of an inner field)
        Kind kind = Kind::Other;
        unsigned keys = 0;
    };
    static Kind kindOf(const QWidget* w);
    unsigned keysOf(Kind kind, const QWidget* control) const;
    bool isExcluded(const QWidget* control) const;
    QWidget* pairedAfter(const QWidget* control) const;
    QWidget* pairedBefore(const QWidget* control) const;
    void take(QObject* watched, const Taken& t);

    QWidget* window_;
    bool enabled_ = false;
    bool arrowsStayInLists_ = false;
    std::vector<QPointer<QWidget>> excluded_;
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> order_;
    QHash<const QObject*, Taken> taken_;
};

}  // namespace tavo
