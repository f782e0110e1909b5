#pragma once
#include <QString>

namespace tavo::jexo {
// "Bantuan JEXO": the help in tab sheets; returns when closed.
void showHelpWindow(const QString& help);
}  // namespace tavo::jexo
