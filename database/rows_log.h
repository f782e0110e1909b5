#pragma once
// Writing the queued program-log entries into log_program, and the history of the
// auto-forward's forward-server requests.
#include <QString>

namespace tavo {

// Writes glo::QLOGPROGRAM into log_program in one transaction and removes exactly the
// entries written; on failure they stay queued (in order) for the next call.
void WRITE_QLOGPROGRAM_2FILE();
void CUSTOM_SET_HISTORY_AUTO_FORWARD(const QString& sender, const QString& numberInText);
// Sender of the oldest open request for the number (closing it); "" when none is open.
QString CUSTOM_GET_HISTORY_AUTO_FORWARD(const QString& number);

}  // namespace tavo
