/*
 * Turns a picture setting into a path or a loaded pixmap, with the built-in resource as the
 * fallback for a blank, missing or undecodable file.
 */
#include "shell/windows/pictures.h"

#include <QFileInfo>

namespace tavo {

QString builtInPicturePath(const QString& builtInName) {
    // A name without the leading '~' is used whole.
    return QStringLiteral(":/zarn/") + builtInName.mid(builtInName.startsWith(u'~') ? 1 : 0);
}

QString pictureToShow(const QString& value, const QString& builtInName) {
    const QString v = value.trimmed();
    if (v != builtInName && !v.isEmpty() && QFileInfo(v).isFile()) return v;
    return builtInPicturePath(builtInName);
}

QPixmap loadPicture(const QString& value, const QString& builtInName) {
    QPixmap p(pictureToShow(value, builtInName));
    if (p.isNull()) p.load(builtInPicturePath(builtInName));
    return p;
}

}  // namespace tavo
