/*
 * Reads and edits INI files as plain lists of lines. No content is kept between calls: lookups and
 * edits each read the whole file again and locate the key with findKey, and an edit then changes a
 * single entry and writes all lines back through writeLines. A missing file reads as no lines, so
 * lookups find nothing and setValue creates the file.
 */
#include "common/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace tavo {
namespace {

bool isSectionLine(const QString& trimmed, QString* name) {
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
        *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
        return true;
    }
    return false;
}

bool isComment(const QString& trimmed) {
    return trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#');
}

// Index of the key's line inside section, -1 when absent; sectionEnd gets the
// index after the section's last line (-1 when the section is missing).
int findKey(const QStringList& lines, const QString& section, const QString& key, int* sectionEnd) {
    // Only the first section of that name is searched, ignoring case, and the first of duplicate
    // keys wins. The scan goes on after a hit so that sectionEnd is still complete.
    QString current;
    bool inSection = false;
    int found = -1;
    *sectionEnd = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        QString name;
        if (isSectionLine(t, &name)) {
            if (inSection) break;
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) *sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        // Trailing blanks and comments don't move the end. With "[A]", "x=1", "", "[B]" the end is
        // 2, so a new key lands right under x=1.
        if (!isComment(t)) *sectionEnd = i + 1;
        if (isComment(t) || found >= 0) continue;
        const int eq = t.indexOf('=');
        const QString k = (eq < 0 ? t : t.left(eq)).trimmed();
        if (k.compare(key, Qt::CaseInsensitive) == 0) found = i;
    }
    return found;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::exists() const { return QFileInfo::exists(path_); }

QStringList IniFile::readLines() const {
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream in(&f);
    QStringList lines;
    while (!in.atEnd()) lines << in.readLine();
    return lines;
}

bool IniFile::writeLines(const QStringList& lines) const {
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the old file whole.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    // Set before any text is written, so the contents are not exposed under wider permissions
    // meanwhile.
    if (private_) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTextStream out(&f);
    for (const QString& l : lines) out << l << '\n';
    out.flush();
    return f.commit();
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    const QStringList lines = readLines();
    int end = -1;
    const int i = findKey(lines, section, key, &end);
    if (i < 0) return fallback;
    const QString t = lines[i].trimmed();
    const int eq = t.indexOf('=');
    // Only the first "=" splits: "a=b=c" gives "b=c". A key without "=" counts as present and
    // gives an empty text, not the fallback.
    return eq < 0 ? QString() : t.mid(eq + 1).trimmed();
}

bool IniFile::contains(const QString& section, const QString& key) const {
    int end = -1;
    return findKey(readLines(), section, key, &end) >= 0;
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    QStringList lines = readLines();
    int end = -1;
    const int i = findKey(lines, section, key, &end);
    const QString line = key + '=' + value;
    if (i >= 0) {
        lines[i] = line;
    } else if (end >= 0) {
        lines.insert(end, line);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
        lines << '[' + section + ']' << line;
    }
    return writeLines(lines);
}

bool IniFile::removeKey(const QString& section, const QString& key) {
    QStringList lines = readLines();
    int end = -1;
    const int i = findKey(lines, section, key, &end);
    // An absent key counts as removed, and the file is not rewritten.
    if (i < 0) return true;
    lines.removeAt(i);
    return writeLines(lines);
}

}  // namespace tavo
