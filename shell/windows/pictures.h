#pragma once
// The two pictures the user may replace (about box, splash window). A setting holds a
// file's path, or the name of a picture built into the program ("~about.jpg").
#include <QPixmap>
#include <QString>

namespace tavo {

inline const QString BUILTIN_ABOUT_PICTURE = QStringLiteral("~about.jpg");
inline const QString BUILTIN_SPLASH_PICTURE = QStringLiteral("~splash.jpg");

// Resource path of a built-in picture ("~about.jpg" -> ":/zarn/about.jpg").
QString builtInPicturePath(const QString& builtInName);
// What to show for a setting's value: the value's file when the value, without blanks at
// its ends, is not the built-in name and names an existing file; else the built-in picture.
QString pictureToShow(const QString& value, const QString& builtInName);
// The picture itself; a file that cannot be read as a picture shows the built-in one.
QPixmap loadPicture(const QString& value, const QString& builtInName);

}  // namespace tavo
