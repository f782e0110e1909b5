#pragma once
// A desktop of its own for a test: a virtual X server, a private session bus and the
// accessibility bus, so the real program can be driven as an assistive tool drives it.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>
#include <memory>

namespace tavo::test {

class DesktopSession {
public:
    DesktopSession() {
        for (int n = 90 + static_cast<int>(::getpid() % 50); n < 400; ++n) {
            if (QFile::exists(QString("/tmp/.X%1-lock").arg(n))) continue;
            display_ = QString(":%1").arg(n);
            break;
        }
        xvfb_ = spawn("Xvfb", {display_, "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
        for (int i = 0; i < 100 && !QFile::exists("/tmp/.X11-unix/X" + display_.mid(1)); ++i) QThread::msleep(50);

        bus_ = spawn("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (bus_ && bus_->waitForReadyRead(10000)) busAddress_ = QString::fromUtf8(bus_->readLine()).trimmed();
        atspi_ = spawn("/usr/libexec/at-spi-bus-launcher", {"--launch-immediately"});
        QThread::msleep(500);
    }

    ~DesktopSession() {
        for (auto* p : {atspi_.get(), bus_.get(), xvfb_.get()}) {
            if (p == nullptr) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
            p->waitForFinished(2000);
        }
    }

    bool ready() const { return xvfb_ && xvfb_->state() == QProcess::Running && !busAddress_.isEmpty(); }

    // The environment a program of this desktop runs in, with accessibility on.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_ACCESSIBILITY", "1");
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        env.remove("NO_AT_BRIDGE");
        return env;
    }

    // Runs the accessibility client with args; returns its exit code, output in *out.
    int client(const QStringList& args, QString* out = nullptr, int timeoutMs = 60000) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("/usr/bin/python3", QStringList{TAVO_A11Y_CLIENT} + args);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (out) *out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // A screenshot of the whole screen (for a look at a failure), when ImageMagick is there.
    void screenshot(const QString& path) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("import", {"-window", "root", path});
        p.waitForFinished(10000);
    }

private:
    std::unique_ptr<QProcess> spawn(const QString& program, const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!display_.isEmpty()) env.insert("DISPLAY", display_);
        if (!busAddress_.isEmpty()) env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(program == "dbus-daemon" ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        p->start(program, args);
        if (!p->waitForStarted(10000)) return nullptr;
        return p;
    }

    QString display_;
    QString busAddress_;
    std::unique_ptr<QProcess> xvfb_;
    std::unique_ptr<QProcess> bus_;
    std::unique_ptr<QProcess> atspi_;
};

}  // namespace tavo::test
