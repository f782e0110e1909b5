#pragma once
// What every window of the contacts library shares: texts of the language setting,
// set again when the window regains the focus after the setting changed, and the
// close once the program exits.
#include <QDialog>
#include <QString>

class QTimer;

namespace tavo::polwen {

// Indonesian or English text by glo::BAHASA; anything but English counts as Indonesian.
QString tx(const QString& indonesian, const QString& english);
// A text of a message box with "\r\n" as line breaks, as a label shows it.
QString shown(QString text);

class PolwenWindow : public QDialog {
public:
    explicit PolwenWindow(QWidget* parent = nullptr);

protected:
    // Sets every text of the window in the current language.
    virtual void relabel() {}
    // Called on each tick (before the exit check).
    virtual void tick() {}
    // Call at the end of the constructor.
    void labelNow();
    void changeEvent(QEvent* event) override;

    QTimer* timer_ = nullptr;

private:
    bool english_ = false;
};

}  // namespace tavo::polwen
