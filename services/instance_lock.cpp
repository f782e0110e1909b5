/*
 * Holds an exclusive flock() on one file in the data folder, with the open descriptor as the sign
 * of ownership. programLockHeld() probes through a descriptor of its own, and flock() locks belong
 * to the open file, so it also sees a lock held in the same process.
 */
#include "services/instance_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "services/ulk.h"

namespace tavo {
namespace {

int openLockFile(QString* error = nullptr) {
    QDir().mkpath(dataFolder());
    const QByteArray p = QFile::encodeName(ProgramLock::path());
    // Close-on-exec: child processes (the database server) must not keep the lock.
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 && error) *error = ProgramLock::path() + QStringLiteral(": ") + QString::fromLocal8Bit(::strerror(errno));
    return fd;
}

}  // namespace

QString ProgramLock::path() { return dataFolder() + QStringLiteral("/tavo-sms.lock"); }

ProgramLock::~ProgramLock() { release(); }

bool ProgramLock::acquire() {
    if (fd_ >= 0) return true;
    openError_.clear();
    const int fd = openLockFile(&openError_);
    if (fd < 0) return false;
    // LOCK_NB fails at once on a busy lock. openError_ is then still empty, which tells this case
    // from an unusable file.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Written after the lock is won, so a losing caller leaves the holder's pid intact.
    const QByteArray pid = QByteArray::number(static_cast<long long>(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t w = ::write(fd, pid.constData(), static_cast<size_t>(pid.size()));
    }
    fd_ = fd;
    return true;
}

void ProgramLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool programLockHeld() {
    const int fd = openLockFile();
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free) ::flock(fd, LOCK_UN);
    ::close(fd);
    return !free;
}

}  // namespace tavo
