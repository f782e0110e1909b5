/*
 * A request from any thread is queued to the GUI thread, where one QSoundEffect per path is
 * created on first use and kept for later plays.
 */
#include "shell/sound_player.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

namespace tavo {

void playSoundFile(const QString& path) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QMetaObject::invokeMethod(
        qApp,
        [path] {
            if (QGuiApplication::platformName() == QLatin1String("offscreen") || !QFileInfo::exists(path)) return;
            static QHash<QString, QSoundEffect*> effects;  // GUI thread only
            // A new path inserts a null pointer; the reference lets the assignment below store the
            // new effect in the table.
            QSoundEffect*& effect = effects[path];
            if (!effect) {
                effect = new QSoundEffect(qApp);
                effect->setSource(QUrl::fromLocalFile(path));
            }
            effect->play();
        },
        Qt::QueuedConnection);
}

}  // namespace tavo
