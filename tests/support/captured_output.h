#pragma once
// The log lines and message boxes of the code under test, captured for as long as
// the object lives (a fixture member); the log goes to a file of its own.
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <mutex>

#include "common/glo_paths.h"
#include "tests/support/db_test.h"
#include "utility/vum.h"

namespace tavo::test {

class CapturedOutput {
public:
    CapturedOutput() : savedLog_((initTestEnvironment(), glo::LOG.get())) {
        glo::LOG.set(filePath(QStringLiteral("log.txt")));
        setMessageMode(MessageMode::Headless);
        setHeadlessMessageSink([this](const QString&, const QString& m) {
            std::lock_guard lock(mutex_);
            boxes_ << m;
        });
    }
    ~CapturedOutput() {
        setHeadlessMessageSink(nullptr);
        glo::LOG.set(savedLog_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Texts of the message boxes shown so far.
    QStringList boxes() const {
        std::lock_guard lock(mutex_);
        return boxes_;
    }
    void clearBoxes() {
        std::lock_guard lock(mutex_);
        boxes_.clear();
    }
    // The whole log written so far.
    QString log() const {
        QFile f(filePath(QStringLiteral("log.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A file in the capture's own folder.
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString savedLog_;
    mutable std::mutex mutex_;
    QStringList boxes_;
};

}  // namespace tavo::test
