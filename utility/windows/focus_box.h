#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

struct QMetaObject;

namespace tavo {

// How a window marks its focused input control.
struct FocusBoxStyle {
    bool colourChange = true;
    QColor colour{0xFF, 0xFF, 0x80};          // 80FFFF as a Windows colour reference
    bool bold = false;
    QColor readOnlyColour{0xFF, 0xFF, 0x80};
    bool drawFrame = true;
    QColor framePen{Qt::black};
    QColor frameFill{0xFF, 0xFF, 0x80};
    QColor readOnlyFramePen{Qt::black};
    QColor readOnlyFrameFill{0xFF, 0xFF, 0x80};
    int frameWidth = 0;                        // how far the frame reaches beyond the control
    int markerMode = 0;                        // 0 none, 1 marker text left of the control
    QColor markerColour{0x80, 0x80, 0x80};
    QString markerText = QStringLiteral("\u00BB");
    int markerOffset = 8;

    static FocusBoxStyle standard();     // light yellow, frame, no marker
    static FocusBoxStyle withMarker();   // as standard plus a grey "»" at offset 8
    static FocusBoxStyle noFrame();      // light yellow, no frame
    static FocusBoxStyle yellowWide();   // yellow, no frame, frame width 2
};

// One per window: colours the control that has the input focus, draws a frame behind it
// and optionally a marker to its left; restores the previous control when the focus moves.
// Labels, group boxes, buttons, progress bars, tabs, menus, disabled and hidden controls are
// never marked; windows may exclude more kinds (check and radio boxes) with addExcludedType.
class FocusBox : public QObject {
    Q_OBJECT
public:
    explicit FocusBox(QWidget* window, const FocusBoxStyle& style = FocusBoxStyle::standard());
    ~FocusBox() override;

    void init(const FocusBoxStyle& style);
    void addExcludedType(const QMetaObject* kind);
    template <class W>
    void addExcludedType() { addExcludedType(&W::staticMetaObject); }

    bool canFrame(QWidget* control) const;
    void drawBox(QWidget* control);
    void eraseBox();

    QWidget* current() const { return current_; }
    const FocusBoxStyle& style() const { return style_; }
    // The drawn frame and marker (null while not shown); for tests.
    QWidget* frameWidget() const { return frame_; }
    QWidget* markerWidget() const { return marker_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    void redraw();
    QWidget* controlOf(QWidget* w) const;
    bool isExcluded(const QWidget* w) const;
    void addStandardExclusions();

    QWidget* window_;
    FocusBoxStyle style_;
    std::vector<const QMetaObject*> excluded_;
    QPointer<QWidget> current_;
    bool coloured_ = false;
    bool savedExplicitPalette_ = false;
    QPalette savedPalette_;
    bool savedExplicitFont_ = false;
    QFont savedFont_;
    QPointer<QWidget> popup_;
    bool popupExplicitPalette_ = false;
    QPalette popupPalette_;
    QPointer<QWidget> frame_;
    QPointer<QWidget> marker_;
};

}  // namespace tavo
