#pragma once
// State of the masking gateway client: account, balance, the balance request
// hand-shake, the send job slots and the delivery poll. Writers of a job or a
// request set its values first and its state last.
#include <QDateTime>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>

#include "common/glo.h"

namespace tavo::glom {

using Flag = glo::Flag;
using Text = glo::Text;
using Long = std::atomic<long>;

inline constexpr int MAX_SEND_SLOT = 10;
inline constexpr long ID_HARDWARE_MASKING = 9903;

// Account (settings "MASKPROV", "MASKUSER", "MASKPWD", "MASKWEBADDR", "MASKIDSEND", "MASKCONFIRM", "MASKJUMTH").
inline Text MASKING_PROVIDER;
inline Text MASKING_USER;
inline Text MASKING_PASSWORD;  // usable value; never shown or logged
inline Text MASKING_PROVIDER_WEB_ADDRESS;
inline Text MASKING_ID_SENDER;
inline Text MASKING_KONFIRMASI_PENGIRIMAN_SMS{QStringLiteral("Y")};
inline Long MASKING_JUMLAH_THREAD{3};

// Copies a balance request is made with.
inline Text MASKING_PROVIDER_TMP;
inline Text MASKING_USER_TMP;
inline Text MASKING_PASSWORD_TMP;
inline Text MASKING_PROVIDER_WEB_ADDRESS_TMP;

// Balance request: 1 raised, 2 running, 3 abandoned, 4 read, 5 failed.
inline Flag STATUS_REQUEST_BALANCE{0};
inline Long ERRORCODE_REQUEST_BALANCE{0};
inline Text MASKING_BALANCE_CREDIT{QStringLiteral("-1")};
inline Guarded<QDateTime> MASKING_BALANCE_CREDIT_GET_DATE;  // date and time of the last outcome

// 1 = the masking channel takes outbox rows.
inline Flag FLAG_AUTO_SEND_OUTBOX_MASKING{0};

// Send job slots, index 1..10 (0 unused); only slot 1 has a thread.
// States: 0 idle, 1 handed over, 2 being sent, 3 abandoned, 4 accepted, 5 refused/failed.
inline Long MASKING_ID_OUTBOX1{0};
inline std::array<Flag, MAX_SEND_SLOT + 1> STATUS_SENDING_SMS_THREAD{};
inline std::array<Long, MAX_SEND_SLOT + 1> ERRORCODE_SENDING_SMS_THREAD{};
inline Text MASKING_SENDING_SMS_REFERENSI1{QStringLiteral("0")};
// 1 while the send thread runs, 0 after it ended; 2 asks it to end.
inline Flag MASKING_WINDOW_THREAD1_STATUS{0};
inline Long MASKING_JUMLAH_SMS_TERKIRIM{0};

// Delivery poll: 0 waiting, 1 due, 2 running, 4 delivered, 5 other answer.
inline Flag STATUS_REQUEST_DELIVERED{0};
inline Long ERRORCODE_REQUEST_DELIVERED{0};

// Last reply that no reader recognised (shown with codes -900099 and 909999).
inline Text UNKNOWN_ERRORSTRING_MASKING;

// The two footer lines of every masking SMS, enciphered (ENCRYPTHEX); empty: no footer.
inline Text MASKING_FOOTER_LINE1;
inline Text MASKING_FOOTER_LINE2;

}  // namespace tavo::glom
