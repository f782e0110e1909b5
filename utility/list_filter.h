#pragma once
// Day filters of the sent and inbox lists (glo::FILTER_BROWSE_SENT/INBOX), from the
// days settings glo::FILTER_BROWSE_SENT_HARI/INBOX_HARI.
#include <QDate>
#include <cstdint>

namespace tavo {

// First day a list shows with a days setting (today for 1); invalid for days < 1.
QDate firstShownDay(const QDate& today, long days);
// Computes both filters from the tables sent and inbox; refresh = 1 also asks the main
// window to reload both lists.
void SET_FILTER_BROWSE_SENT_INBOX(std::uint8_t refresh);

}  // namespace tavo
