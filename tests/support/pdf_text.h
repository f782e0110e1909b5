#pragma once
// The text of a PDF file as pdftotext reads it (pages separated by form feeds).
#include <QProcess>
#include <QString>
#include <QStringList>

inline QString pdfText(const QString& path, bool layout = false) {
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << path << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(120000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QStringList pdfPages(const QString& path, bool layout = false) {
    QStringList pages = pdfText(path, layout).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}
