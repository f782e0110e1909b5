#pragma once
// The database schema: creation of the current schema on an empty database and the
// start-up upgrade CEK_DDL that brings an older database to it.
#include <QString>
#include <QStringList>
#include <functional>

namespace tavo {

// Start-up schema check and upgrade on this thread's connection. An empty database
// gets the whole current schema first. Returns false only when a catalogue probe
// failed and the user chose to end the program.
bool CEK_DDL();

// Creates every table, trigger and seed row of the current schema in this thread's
// database (which holds none of them yet).
bool createCurrentSchema(QString* error = nullptr);

// Tables of the current schema, in creation order.
QStringList schemaTableNames();

// Started by CEK_DDL at every start: the background evaluation of contact number
// status (set by the code that owns it; nothing runs while unset).
void setNomorAktifStarter(std::function<void()> starter);

}  // namespace tavo
