#pragma once
#include <QString>

namespace tavo::jexo {
// "Tavo-SMS Command Line Utility": the text (at most 1024 characters) in a read-only box
// and the button " &Keluar"; returns when closed.
void showMessageBoard(const QString& text);
}  // namespace tavo::jexo
