#pragma once
// Pieces the modem windows share.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QComboBox;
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

}  // namespace tavo::kiz
