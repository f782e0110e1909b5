#pragma once
// A fresh database with the full schema on the benchmark's own server, and its removal.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "common/db.h"
#include "database/schema.h"
#include "services/ulk.h"
#include "utility/vum.h"

namespace tavo::bench {

inline bool freshDatabase() {
    static int n = 0;
    DbParams p = connectionSettings();
    p.database.clear();
    setDbParams(p);
    const QString name = QStringLiteral("bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(n++);
    dbExec(QStringLiteral("drop database if exists `%1`").arg(name));
    dbExec(QStringLiteral("create database `%1` character set utf8mb4").arg(name));
    p.database = name;
    setDbParams(p);
    QString err;
    if (!createCurrentSchema(&err)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(err));
        return false;
    }
    return true;
}

inline void dropDatabase() {
    DbParams p = dbParams();
    const QString name = p.database;
    p.database.clear();
    setDbParams(p);
    dbExec(QStringLiteral("drop database if exists `%1`").arg(name));
}

// The program's data folder for a benchmark: TAVO_BENCH_HOME, else `temporary`; messages
// go nowhere but the log. Returns the folder.
inline QString useBenchHome(const QTemporaryDir& temporary) {
    const QString folder =
        qEnvironmentVariableIsEmpty("TAVO_BENCH_HOME") ? temporary.path() : qEnvironmentVariable("TAVO_BENCH_HOME");
    qputenv("TAVO_SMS_HOME", folder.toLocal8Bit());
    setMessageMode(MessageMode::Headless);
    setUpFolders();
    return folder;
}

// The program's own database server; false, said on stderr, when it did not start.
inline bool startBenchServer() {
    QString error;
    if (START_OWN_DATABASE_SERVICE(&error)) return true;
    std::fprintf(stderr, "database server did not start: %s\n", qPrintable(error));
    return false;
}

inline void stopBenchServer() {
    closeThreadDb();
    STOP_DATABASE_SERVICE();
}

}  // namespace tavo::bench
