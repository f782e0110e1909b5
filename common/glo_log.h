#pragma once
// Entries waiting for the table log_program.
#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

#include "common/glo.h"

namespace tavo {

struct LOG_PROGRAM_ROW {
    QDate DAY;
    QTime TIME;
    QString TEXT;  // at most 1024 characters
    int MODEM = 0;
};

namespace glo {
// Writers append; the database layer takes the whole queue at once under the lock,
// so no entry is lost or written twice.
inline Guarded<std::vector<LOG_PROGRAM_ROW>> QLOGPROGRAM;
}  // namespace glo

}  // namespace tavo
