#pragma once
// Tray pop-up notices: small frameless windows above the tray corner that close by
// themselves after their show time, or when the program exits. Callable from any
// thread; the call returns at once. Without a display the notice goes to the log.
#include <QString>
#include <QWidget>

class QLabel;
class QMouseEvent;

namespace tavo {

// kind "1" SMS received, "2" SMS sent, "3" modem not connected, "4" sending error; other: no icon.
void POPUP_TRAY(const QString& title, const QString& text, const QString& kind);
// "MODEM #" + modem, the text word-wrapped; 5 s.
void POPUP_TRAY_ERROR_MODEM(const QString& modem, const QString& text);
// Title and text sized to fit; 10 s.
void POPUP_TRAY_QUOTA(const QString& title, const QString& text);
// "# SMS MASKING #" and the text; 5 s.
void POPUP_TRAY_ERROR_MODEM_MASKING(const QString& unused, const QString& text);

// One notice window (exposed for tests).
class PopupTrayWindow : public QWidget {
public:
    PopupTrayWindow(const QString& title, const QString& text, const QString& icon, bool wrap, int showMs);
    int showMs() const { return showMs_; }
    QString titleText() const;
    QString bodyText() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void tick();
    int showMs_;
    int elapsed_ = 0;
    QLabel* title_;
    QLabel* body_;
};

// Show times in milliseconds of the four notices.
inline constexpr int POPUP_SHOW_MS = 3500;
inline constexpr int POPUP_ERROR_MODEM_SHOW_MS = 5000;
inline constexpr int POPUP_QUOTA_SHOW_MS = 10000;
inline constexpr int POPUP_MASKING_SHOW_MS = 5000;

}  // namespace tavo
