/*
 * Keeps one entry per library name and runs the hooks in start order. Registration only stores the
 * hooks; the start, end and name functions each take a fresh sorted copy from ordered, which
 * compares by rank and then by serial. The mutex guards the list and the serial counter, and is
 * free again before a hook runs.
 */
#include "utility/library_registry.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tavo {
namespace {

struct Library {
    QString name;
    LibraryHook init = nullptr;
    LibraryHook kill = nullptr;
    int serial = 0;  // registration order, for names outside the fixed order
};

std::mutex libsMutex;
std::vector<Library> libs;
int nextSerial = 0;

// Names outside the fixed order share the rank just past its end (16 for 16 names), which puts
// them last and leaves their order to serial.
int rank(const Library& l) {
    const int i = int(libraryOrder().indexOf(l.name));
    return i < 0 ? int(libraryOrder().size()) : i;
}

// A copy in start order, so the hooks run without the lock (an INIT may register more).
std::vector<Library> ordered() {
    std::vector<Library> v;
    {
        std::lock_guard lock(libsMutex);
        v = libs;
    }
    std::stable_sort(v.begin(), v.end(), [](const Library& a, const Library& b) {
        const int ra = rank(a), rb = rank(b);
        return ra != rb ? ra < rb : a.serial < b.serial;
    });
    return v;
}

}  // namespace

const QStringList& libraryOrder() {
    static const QStringList order = {
        QStringLiteral("kurat"),   QStringLiteral("vum"),   QStringLiteral("ulk"),    QStringLiteral("kiz"),
        QStringLiteral("zarn"),    QStringLiteral("sent"),  QStringLiteral("vadrel"), QStringLiteral("kespon"),
        QStringLiteral("lomitar"), QStringLiteral("lomitarwin"), QStringLiteral("bramo"), QStringLiteral("polwen"), QStringLiteral("harlok"),
        QStringLiteral("zeb"),     QStringLiteral("mask"),  QStringLiteral("fep"),
    };
    return order;
}

void registerLibrary(const QString& name, LibraryHook init, LibraryHook kill) {
    std::lock_guard lock(libsMutex);
    for (Library& l : libs) {
        // A repeated name gets new hooks but keeps its serial, so replacing them does not change
        // its place.
        if (l.name == name) {
            l.init = init;
            l.kill = kill;
            return;
        }
    }
    libs.push_back({name, init, kill, nextSerial++});
}

QStringList registeredLibraries() {
    QStringList names;
    for (const Library& l : ordered()) names << l.name;
    return names;
}

void initRegisteredLibraries() {
    // The loop walks a copy: a library registered by one of these hooks is not started in this
    // pass.
    for (const Library& l : ordered())
        if (l.init) l.init();
}

void killRegisteredLibraries() {
    for (const Library& l : ordered())
        if (l.kill) l.kill();
}

void clearLibraryRegistrations() {
    std::lock_guard lock(libsMutex);
    libs.clear();
}

}  // namespace tavo
