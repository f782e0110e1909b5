// Starts or stops the database server of a test run: tavo-testserver start|stop FOLDER
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "common/glo_paths.h"
#include "services/private_server.h"
#include "services/ulk.h"
#include "utility/vum.h"

using namespace tavo;

// Prepares the home folder named on the command line, then starts or stops the database server
// kept under it. The exit code is 0 on success, 1 when the server did not start or stop, and 2 for
// a wrong number of arguments.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavo-testserver start|stop FOLDER\n");
        return 2;
    }
    const QString cmd = QString::fromLocal8Bit(argv[1]);
    qputenv("TAVO_SMS_HOME", QDir(QString::fromLocal8Bit(argv[2])).absolutePath().toLocal8Bit());
    setMessageMode(MessageMode::Headless);
    setUpFolders();
    PrivateServer server(QDir(glo::ROOT_USER_PUBLIC.get()).filePath(QStringLiteral("mysql")));
    // Any word other than stop, a misspelt one included, falls through to the start below.
    if (cmd == QLatin1String("stop")) {
        const bool ok = server.stop(true);
        std::printf("test server %s\n", ok ? "stopped" : "did not stop");
        return ok ? 0 : 1;
    }
    QString error;
    if (!START_OWN_DATABASE_SERVICE(&error)) {
        std::fprintf(stderr, "test server failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("test server up: socket %s, port %d\n", qPrintable(server.socketPath()), server.port());
    return 0;
}
