#pragma once
// A fresh database with the full schema on the benchmark's own server, and its removal.
#include <QCoreApplication>
#include <cstdio>

#include "common/db.h"
#include "database/schema.h"
#include "services/ulk.h"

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

}  // namespace tavo::bench
