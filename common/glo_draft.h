#pragma once
// Draft hand-over: the compose window fills these before it asks for a draft update.
#include "common/glo.h"

namespace tavo::glodft {

inline std::atomic<long> DRAFTSMS_ID{0};
inline std::atomic<long> DRAFTSMS_TANGGAL{0};  // day number
inline std::atomic<long> DRAFTSMS_JAM{0};      // time number
inline glo::Text DRAFTSMS_NO_HANDPHONE;
inline glo::Text DRAFTSMS_PESAN;  // up to 1600
inline glo::Flag DRAFTSMS_FLAG_FLASH{0};

}  // namespace tavo::glodft
