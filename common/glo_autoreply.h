#pragma once
// State of the automatic responders shared with the modem threads and the spam
// settings window.
#include <QStringList>

#include "common/glo_modem.h"

namespace tavo::glo {

// Set by AUTO_RESPOND for modem n's SMS (1 = run auto-reply / auto-forward after a
// matched keyword rule too); read by modem n's thread right after the call.
inline FlagArray AUTO_REPLY_AFTER_AUTO_RESPOND;
inline FlagArray AUTO_FORWARD_AFTER_AUTO_RESPOND;

// Global spam keywords, lower case, in the order of the setting; replaced whole by
// PROSES_QUEUE_SMS_SPAM, so a check sees either the old or the new list.
inline Guarded<QStringList> QKATAKUNCISPAM;

// 1 = the keyword rules changed elsewhere (delete all, import): the rules window re-reads
// its list and clears it.
inline Flag FLAG_AUTO_RESPOND_REFRESH{0};

}  // namespace tavo::glo
