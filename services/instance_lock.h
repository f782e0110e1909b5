#pragma once
// Single-instance rule of the main program: a lock file in the data folder,
// "<data folder>/tavo-sms.lock", held with flock() for the life of the process.
// The kernel drops the lock when the process ends, however it ends.
#include <QString>

namespace tavo {

class ProgramLock {
public:
    ProgramLock() = default;
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    // Takes the lock without waiting; false when another holder has it or the lock file
    // cannot be made (then openError() says why).
    bool acquire();
    void release();
    bool held() const { return fd_ >= 0; }
    const QString& openError() const { return openError_; }

    // The lock file: dataFolder() + "/tavo-sms.lock".
    static QString path();

private:
    int fd_ = -1;
    QString openError_;
};

// True when the program lock is held (by another process, or another ProgramLock).
bool programLockHeld();

}  // namespace tavo
