#pragma once
// The database account "guest" for other programs: read access to sent, kontak, inbox
// and grup, full access to outbox. Its password is an installation setting kept
// enciphered in the [database] section of the program INI (key guest_password),
// generated on first use; the hosts it may connect from are the key guest_hosts
// (default "127.0.0.1,localhost": TCP on this machine and the socket).
#include <QString>
#include <QStringList>

namespace tavo::guest {

inline const QString USER = QStringLiteral("guest");

// Password of the account (made and stored when the INI has none).
QString password();
// Host patterns the account is created for.
QStringList hosts();
// Creates the account for every host, sets its password and grants its rights on this
// connection's database. Returns false at the first failing statement (error filled;
// statements with the password are never put into error).
bool createGuestUser(QString* error, QString* failedStatement = nullptr);

}  // namespace tavo::guest
