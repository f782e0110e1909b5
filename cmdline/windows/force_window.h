#pragma once
#include <QString>

namespace tavo::jexo {
// "Tavo-SMS": the explanation and the buttons " &Keluar" and " &Okay, Lanjutkan";
// true when the user goes on.
bool confirmForceWindow(const QString& text);
}  // namespace tavo::jexo
