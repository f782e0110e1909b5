#pragma once
// Number prefixes shipped with an update: "import_prefix_area.txt" in the program
// folder is added to prefix_area (known prefixes stay as they are) and deleted once read.
#include <QString>

namespace tavo {

// The import file of folder.
QString prefixImportPath(const QString& programFolder);
// Imports the file of programFolder when it exists.
void IMPORT_PREFIX_AREA(const QString& programFolder);

}  // namespace tavo
