#pragma once
// Tile pictures of the modem status windows: a gray, green or red field with the modem
// number and a small signal sign, drawn once per number, colour and size.
#include <QPixmap>
#include <QSize>

#include "smssettings/modem_status.h"

namespace tavo::harlok {

QPixmap tileImage(int modem, TileColour colour, QSize size);

}  // namespace tavo::harlok
