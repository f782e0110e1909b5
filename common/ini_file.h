#pragma once
// INI files read and written line by line: lines this code does not change
// stay exactly as they were (comments, order, unknown keys).
#include <QString>
#include <QStringList>

namespace tavo {

class IniFile {
public:
    explicit IniFile(QString path);

    bool exists() const;
    // Value of key in section, blanks at both ends removed; fallback when absent.
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& section, const QString& key) const;
    // Writes key=value into section (created at the end when missing). Returns false when the file cannot be written.
    bool setValue(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    // Restricts the file to its owner when it is next written.
    void setPrivate(bool on) { private_ = on; }
    const QString& path() const { return path_; }

private:
    QStringList readLines() const;
    bool writeLines(const QStringList& lines) const;

    QString path_;
    bool private_ = false;
};

}  // namespace tavo
