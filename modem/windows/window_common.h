#pragma once
// Pieces the modem windows share.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tavo::kiz {

// The one-second tick of the modem windows (tests shorten it).
int windowTickMs();
void setWindowTickMs(int ms);

// The role list in the language of the moment: (text, code) in the order shown.
std::vector<std::pair<QString, QString>> roleList();
QString roleText(const QString& code);
QString roleCode(const QString& text);

// A box with the caption "Tavo-SMS" and an OK button.
void infoBox(const QString& message);

// The device path a port name stands for (a by-id link and its device are one port).
QString resolvedPort(const QString& port);

// The modem number in the text "Modem n"; 0 when there is none.
long modemOfText(const QString& text);

// Limit dates and times as the forms show them (dd-mm-yyyy, hh:mm:ss; blank for 0).
QString dateText(long day);
QString timeText(long t);
QString numberText(long v);  // blank for 0
// Day or time number of a typed date or time; 0 when blank, -1 when not a date or time.
long dateNumber(const QString& text);
long timeNumber(const QString& text);
// The same for a field with the date or time input mask.
long maskedDateNumber(const QLineEdit* field);
long maskedTimeNumber(const QLineEdit* field);
QLineEdit* dateEdit();
QLineEdit* timeEdit();
// A field for a whole number of up to `digits` digits.
QLineEdit* numberEdit(int digits = 14);
// A label that is its field's buddy and gives the field its accessible name.
QLabel* buddy(const QString& text, QWidget* field);

}  // namespace tavo::kiz
