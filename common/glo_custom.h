#pragma once
// Settings of the customer builds that only their own windows read and write.
#include "common/glo.h"

namespace tavo::glotm {

// External database of the "vorskan peldin" build ("VP_IP", ... in konfigurasi_tavo); 30 characters each.
inline glo::Text VP_IP;
inline glo::Text VP_USER;
inline glo::Text VP_PASSWORD;  // in clear here; enciphered in the table
inline glo::Text VP_PORT;
inline glo::Text VP_DATABASE;

}  // namespace tavo::glotm
