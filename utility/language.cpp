/*
 * Looks up interface texts in the language file named by glo::FILE_BAHASA, with the caller's
 * default for what is not found. GL takes the lock and asks load for the parsed file, which is
 * kept per path and read again when its modification time changes.
 */
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <mutex>

#include "common/glo.h"
#include "utility/vum.h"

namespace tavo {
namespace {

struct LangFile {
    QDateTime modified;
    QHash<QString, QString> values;  // "section\nkey" in lower case -> text
};

std::mutex langMutex;
QHash<QString, LangFile> langCache;

// Call with langMutex held, and keep it while using the result, which refers into langCache.
const LangFile& load(const QString& path) {
    const QFileInfo info(path);
    LangFile& entry = langCache[path];
    // An empty table never counts as cached, so a file that could not be opened is tried again on
    // the next call.
    if (entry.modified == info.lastModified() && !entry.values.isEmpty()) return entry;
    entry = LangFile{};
    entry.modified = info.lastModified();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return entry;
    QTextStream in(&f);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const int eq = line.indexOf('=');
        if (eq <= 0) continue;
        // The value may itself contain "=", since only the first one splits the line; a repeated
        // key keeps its last text.
        entry.values.insert(section + '\n' + line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    return entry;
}

}  // namespace

QString GL(const QString& section, const QString& key, const QString& defaultText) {
    const QString path = glo::FILE_BAHASA.get();
    if (path.isEmpty()) return defaultText.left(254);
    std::lock_guard lock(langMutex);
    const LangFile& f = load(path);
    const auto it = f.values.constFind(section.toLower() + '\n' + key.toLower());
    return (it == f.values.constEnd() ? defaultText : *it).left(254);
}

QString tr2(const QString& indonesian, const QString& english) {
    return glo::isEnglish() ? english : indonesian;
}

}  // namespace tavo
