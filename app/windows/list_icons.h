#pragma once
// The row icons of the lists, drawn by the program from their names ("~hp7-32-24.ico").
#include <QIcon>
#include <QString>

namespace tavo {

// The picture of an icon name; a null icon for an empty or unknown name.
QIcon listIcon(const QString& name);

}  // namespace tavo
