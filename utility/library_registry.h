#pragma once
// Library lifetime: each library registers its INIT and KILL once; the program starts the
// registered libraries in the fixed library order and ends them in the same order.
#include <QString>
#include <QStringList>

namespace tavo {

using LibraryHook = void (*)();

// The fixed order of the libraries, "kurat" first, "fep" last.
const QStringList& libraryOrder();
// Registers (or replaces) a library's INIT and KILL (either may be null). A name outside
// the fixed order starts after all the others, in the order of registration.
void registerLibrary(const QString& name, LibraryHook init, LibraryHook kill);
// Names of the registered libraries in start order.
QStringList registeredLibraries();
// Runs every registered INIT / KILL in start order.
void initRegisteredLibraries();
void killRegisteredLibraries();
// Forgets every registration (tests).
void clearLibraryRegistrations();

}  // namespace tavo
