#pragma once
// Balance and active-until date out of a network's USSD balance reply.
#include <QString>

namespace tavo {

struct PULSA_MASA_AKTIF {
    long BALANCE = 0;  // -1: a known network's reply without a balance
    long DATE = 0;     // day number, 0 when none
};

// Known networks: "51010", "51001", "51011"; any other gives balance 0 and no date.
PULSA_MASA_AKTIF PARSER_PULSA_MASA_AKTIF(const QString& networkCode, const QString& reply);

}  // namespace tavo
