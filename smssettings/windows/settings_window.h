#pragma once
// Base of this library's windows: closes half a second after the program starts to shut
// down, re-labels itself when it regains the focus in another language, and helpers for
// labelled fields.
#include <QDialog>
#include <QString>

class QLabel;
class QTimer;

namespace tavo::harlok {

class SettingsWindow : public QDialog {
public:
    explicit SettingsWindow(QWidget* parent = nullptr);

protected:
    // Sets the captions of the current language; called at open and on regaining the focus
    // when the language changed.
    virtual void applyLabels() {}
    // Runs applyLabels when the language differs from the one shown.
    void relabel();
    void changeEvent(QEvent* e) override;

    QString labelsLanguage_;

private:
    QTimer* exitTimer_ = nullptr;
};

// A label that is its field's buddy; the field takes the caption (without "&" and blanks
// at the ends) as its accessible name.
QLabel* buddyLabel(const QString& caption, QWidget* field, QWidget* parent);
void setCaption(QLabel* label, QWidget* field, const QString& caption);
// "\r\n" as Qt shows a line break.
QString lines(QString text);
// The caption as an accessible name: without "&", ":" and blanks at the ends.
QString accessibleCaption(QString caption);

}  // namespace tavo::harlok
