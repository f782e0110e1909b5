/*
 * Turns a schedule's command text into a detached process: the text is trimmed and cut, split into
 * words, its first word checked as a file and the rest passed on as arguments.
 */
#include "database/sched_command.h"

#include <QFileInfo>
#include <QProcess>

#include "utility/vum.h"

namespace tavo {

ScheduleCommandOutcome runScheduleCommand(const QString& commandLine) {
    const QString line = commandLine.trimmed().left(255);
    if (line.isEmpty()) return ScheduleCommandOutcome::None;
    QStringList args = QProcess::splitCommand(line);
    if (args.isEmpty()) return ScheduleCommandOutcome::None;
    const QString program = args.takeFirst();
    // A relative name is looked up from the current directory; PATH is not searched.
    const QFileInfo info(program);
    if (!info.exists() || !info.isFile() || !info.isExecutable()) {
        WRITE_LOG(QStringLiteral("Insert_Sent_Jadwal_Queue_SMS.Command Error. Not an executable file: ") + program);
        return ScheduleCommandOutcome::NotExecutable;
    }
    qint64 pid = 0;
    // The program starts in its own folder, so relative paths among its arguments resolve there.
    if (!QProcess::startDetached(info.absoluteFilePath(), args, info.absolutePath(), &pid)) {
        WRITE_LOG(QStringLiteral("Insert_Sent_Jadwal_Queue_SMS.Command Error. Could not start ") + program);
        return ScheduleCommandOutcome::Failed;
    }
    WRITE_LOG(QStringLiteral("Insert_Sent_Jadwal_Queue_SMS.Command started ") + program +
              QStringLiteral(" (pid %1)").arg(pid));
    return ScheduleCommandOutcome::Started;
}

}  // namespace tavo
