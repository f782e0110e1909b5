/*
 * Picks the modem that sends a message, checks that a chosen modem may send, and counts message
 * parts against each modem's quota. The choice rests on the role text of each modem, "0" for off,
 * "1" for receive only and "2" for send and receive, and on the operator found for a number's
 * prefix. Nearly all state lives in the glo arrays indexed by modem number, from which the rows of
 * the modem list are also built. For the quota, the limit check only reads the counter; the
 * separate add call moves it and sets the status.
 */
#include "database/modem_choice.h"

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/rows_common.h"
#include "database/settings_store.h"
#include "utility/date_numbers.h"
#include "utility/ussd_balance.h"
#include "utility/vum.h"

namespace tavo {
namespace {

QString role(long n) { return glo::FILTER_MODEM[n].get().trimmed(); }

// The first modem's key has no number: 1 gives "PORT", 3 gives "PORT3".
QString portKey(long n) { return n == 1 ? QStringLiteral("PORT") : QStringLiteral("PORT%1").arg(n); }

// Fills the row of modem n; a role or language outside the known values leaves that field.
void fillRow(glo::QMODEM_ROW& row, long n, const QString& port) {
    const QString r = role(n);
    const QString lang = glo::BAHASA.get();
    const bool en = lang == glo::BAHASA_INGGRIS;
    const bool id = lang == glo::BAHASA_INDONESIA;
    row.MODEM = n;
    row.DEVICE = (glo::MODEM_CONNECTED[n] && r != QLatin1String("0"))
                     ? (glo::MODEM_MANUFACTURER[n].get() + ' ' + glo::MODEM_MODEL[n].get()).left(60)
                     : QString();
    if (r == QLatin1String("0")) {
        row.CONNECTION.clear();
    } else if (en || id) {
        if (glo::MODEM_CONNECTED[n])
            row.CONNECTION = ((en ? QStringLiteral("Connected(") : QStringLiteral("Terhubung(")) + port + ')').left(30);
        else
            row.CONNECTION = en ? QStringLiteral("Not Connected") : QStringLiteral("Tidak Terhubung");
    }
    if (r == QLatin1String("0")) row.ROLE = QStringLiteral("OFF");
    else if (r == QLatin1String("1") && (en || id)) row.ROLE = en ? QStringLiteral("Receive Only") : QStringLiteral("Terima SMS");
    else if (r == QLatin1String("2") && (en || id))
        row.ROLE = en ? QStringLiteral("Send and Receive") : QStringLiteral("Terima dan Kirim SMS");
    const QString op = glo::OPERATOR_MODEM[n].get().trimmed();
    const QString own = glo::MODEM_OWNNUMBER[n].get().trimmed();
    // Operator "ABC" with own number "123" gives "ABC(123)"; if one of them is empty the other
    // stands alone without brackets.
    row.OPERATOR = (own.isEmpty() ? op : op.isEmpty() ? own : op + '(' + own + ')').left(30);
    row.QUOTA = glo::QUOTA_MODEM[n];
}

}  // namespace

// The lowest-numbered modem with role "2" wins and 0 means none. Only the configured role counts
// here, not whether the modem is connected.
long GET_MODEM_BISA_KIRIM_SMS() {
    for (long n = 1; n <= glo::MAX_MODEM; ++n)
        if (role(n) == QLatin1String("2")) return n;
    return 0;
}

long GET_DEFAULT_MODEM(std::uint8_t realOnly) {
    if (realOnly) return GET_MODEM_BISA_KIRIM_SMS();
    if (glo::AKTIFKAN_FILTER_PREFIX.get().trimmed() == QLatin1String("Y")) return MODEM_OTOMATIS;
    const long m = GET_MODEM_BISA_KIRIM_SMS();
    return m ? m : MODEM_MASKING;
}

// Returns 0 only when the query fails. A prefix without an operator, or an operator that no
// switched-on modem has, gives back the modem passed in.
long GET_MODEM_OTOMATIS_BY_PREFIX(const QString& number, long modem) {
    const QString prefix = prefixNomorSql(QStringLiteral("p.prefix_nomor"));
    // The number is the bound value and the stored prefix becomes the like pattern. All matching
    // prefixes begin the same number, so in descending text order the longest comes first: for
    // 0812345, prefix 08123 is taken before 0812.
    const QString sql = QStringLiteral("select o.nama_operator from prefix_area p join operator o on o.mobile_country_code = "
                                       "p.mobile_country_code where ? like concat(") +
                        prefix + QStringLiteral(", '%') order by ") + prefix + QStringLiteral(" desc limit 1");
    bool ok = false;
    QString err;
    const Rows rows = dbSelect(sql, {number.trimmed()}, &ok, &err);
    if (!ok) {
        WRITE_LOG(err);
        MESSAGEEX_NOWAIT(err, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return 0;
    }
    if (rows.empty()) return modem;
    // A real modem chosen by the caller is kept; only the special values go on to the operator
    // search.
    if (glo::isModem(modem)) return modem;
    const QString name = rows.front().value(0).toString().trimmed();
    for (long n = 1; n <= glo::MAX_MODEM; ++n)
        if (role(n) != QLatin1String("0") && glo::OPERATOR_MODEM[n].get().trimmed() == name) return n;
    return modem;
}

std::uint8_t CEK_MODEM(long modem) {
    // These values stand for no single modem, so there is no role to check and they pass before
    // the modem test below.
    if (modem == MODEM_TANPA_PILIHAN || modem == MODEM_OTOMATIS || modem == MODEM_MASKING) return 0;
    const QString lang = glo::BAHASA.get();
    const bool id = lang.isEmpty() || lang == glo::BAHASA_INDONESIA;
    const bool en = lang == glo::BAHASA_INGGRIS;
    // An empty language setting counts as Indonesian. With any other unknown language no box
    // appears, but the result is still 1, so the modem stays refused.
    auto show = [&](const QString& idText, const QString& enText) {
        if (id || en) MESSAGEEX(id ? idText : enText, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        return std::uint8_t(1);
    };
    const QString n = QString::number(modem);
    if (!glo::isModem(modem))
        return show(QStringLiteral("Tidak ada modem yang bisa digunakan untuk mengirim sms.\r\nCek konfigurasi modem di "
                                   "menu File / Konfigurasi pada Tab Filter Modem."),
                    QStringLiteral("No modem can be used to send sms.\r\nCheck the modem configuration. Select menu File "
                                   "/ Preferences at Modem Filter Tab."));
    const QString r = role(modem);
    if (r == QLatin1String("0"))
        return show(QStringLiteral("Modem ") + n + QStringLiteral(" OFF/Mati.\r\nPilih modem yang lain untuk mengirim SMS."),
                    QStringLiteral("Modem ") + n + QStringLiteral(" is OFF.\r\nSelect other modem to send SMS."));
    if (r == QLatin1String("1"))
        return show(QStringLiteral("Modem ") + n +
                        QStringLiteral(" hanya bisa terima SMS.\r\nPilih modem yang lain untuk mengirim SMS.\r\n\r\n"
                                       "Untuk mengubah filter modem, lihat pada menu File / Konfigurasi pada Tab Filter "
                                       "Modem."),
                    QStringLiteral("Modem ") + n + QStringLiteral(" can only receive SMS.\r\nChoose another modem to send SMS."));
    return 0;
}

// With two modems the list is "Modem 1|Modem 2|Otomatis|Masking|Simultan"; the last entry is
// dropped only when the argument is exactly 1.
QString SET_LIST_MODEM(std::uint8_t withoutSimultan) {
    QString s;
    for (int i = 1; i <= glo::MAX_MODEM; ++i) s += QStringLiteral("Modem %1|").arg(i);
    s += QStringLiteral("Otomatis|Masking");
    if (withoutSimultan != 1) s += QStringLiteral("|Simultan");
    return s.left(4095);
}

void SET_GLOBAL_QUEUE_MODEM(long modem) {
    // Zero or less rebuilds the list, reading each port from the settings store. The rows are
    // collected locally and set in one go, so readers do not meet a half-built list; on program
    // exit the loop stops and the rows gathered so far are set.
    if (modem <= 0) {
        std::vector<glo::QMODEM_ROW> rows;
        for (long n = 1; n <= glo::MAX_MODEM; ++n) {
            if (glo::FLAG_EXIT_PROGRAM) break;
            glo::QMODEM_ROW row;
            fillRow(row, n, GET_KONFIGURASI_TAVO(portKey(n)));
            rows.push_back(std::move(row));
        }
        glo::QMODEM.set(std::move(rows));
    } else if (glo::isModem(modem)) {
        // A single refresh uses the port held in memory and rewrites an existing row only; a modem
        // without a row is not added.
        const QString port = glo::MODEM_PORT[modem].get();
        glo::QMODEM.with([&](std::vector<glo::QMODEM_ROW>& q) {
            for (auto& row : q)
                if (row.MODEM == modem) fillRow(row, modem, port);
        });
    }
    // Set even if no row was changed, so a call with an unknown modem number also requests a
    // refresh.
    glo::FLAG_GLOBAL_QUEUE_REFRESH = 1;
}

long QUOTA_PART_COUNT(long length) { return rows::smsPartCount(length); }

std::uint8_t QUOTA_OVER_LIMIT(long modem, const QString& text) {
    if (!glo::isModem(modem)) return 0;
    const long quota = glo::QUOTA_MODEM[modem];
    // A quota of 0 means no limit, here and when counting.
    if (quota == 0) return 0;
    const long counter = glo::COUNTER_QUOTA_MODEM[modem];
    if (counter >= quota) return 1;
    // Filling the quota exactly is allowed: with quota 100 and counter 98, a text of two parts
    // passes and one of three is over the limit.
    return counter + QUOTA_PART_COUNT(long(text.trimmed().size())) > quota ? 1 : 0;
}

void ADD_COUNTER_QUOTA_SMS(long modem, long textLength) {
    if (!glo::isModem(modem)) return;
    const long quota = glo::QUOTA_MODEM[modem];
    if (quota == 0) return;
    // fetch_add returns the old value, so the parts are added once more to get the total this call
    // produced, without a second read that could include another thread's parts.
    const long counter = glo::COUNTER_QUOTA_MODEM[modem].fetch_add(QUOTA_PART_COUNT(textLength)) +
                         QUOTA_PART_COUNT(textLength);
    // Reaching the quota already counts as full: 98 plus 2 with quota 100 sets status 2, and the
    // next text is refused by QUOTA_OVER_LIMIT.
    if (counter < quota) {
        glo::STATUS_QUOTA_MODEM[modem] = 0;
    } else {
        glo::STATUS_QUOTA_MODEM[modem] = 2;
        glo::COUNTER_TIMER_POPUP_QUOTA_TERPENUHI_MODEM[modem] = -1;
    }
}

void SET_MODEM_BALANCE_CHECK_NOT_COMPATIBLE(long modem) {
    if (!glo::isModemSlot(modem)) return;
    glo::BALANCE_CHECK_COMPATIBLE[modem] = 0;
    glo::BALANCE_CREDIT[modem] = 0;
    glo::BALANCE_ACTIVE_DATE[modem] = 0;
}

void SET_MODEM_BALANCE_CREDIT_AND_DATE(long modem, const QString& ussdReply) {
    if (!glo::isModemSlot(modem)) return;
    glo::BALANCE_CHECK_COMPATIBLE[modem] = 1;
    // The modem's network text is passed along with the reply, so MODEM_NETWORK must be filled
    // before this call.
    const PULSA_MASA_AKTIF p = PARSER_PULSA_MASA_AKTIF(glo::MODEM_NETWORK[modem].get(), ussdReply);
    glo::BALANCE_CREDIT[modem] = p.BALANCE;
    glo::BALANCE_ACTIVE_DATE[modem] = p.DATE;
    // The clock is read once, so the date and time stored belong to the same moment even around
    // midnight.
    const QDateTime now = clock::now();
    glo::BALANCE_CHECK_DATE[modem] = dateToNumber(now.date());
    glo::BALANCE_CHECK_TIME[modem] = timeToNumber(now.time());
}

// Resets what was learned about the device, its SIM and its balance. Role, port, own number and
// quota counters are left as they are.
void CLEAR_MODEM_INFO(long modem) {
    if (!glo::isModemSlot(modem)) return;
    for (glo::TextArray* t : {&glo::MODEM_NETWORK, &glo::SHORT_DESKRIPSI_MODEM, &glo::OPERATOR_MODEM,
                              &glo::MODEM_MANUFACTURER, &glo::MODEM_MODEL, &glo::MODEM_REVISION, &glo::MODEM_IMEI,
                              &glo::MODEM_IMSI, &glo::MODEM_SMSC_SIM, &glo::USSD_STRING, &glo::USSD_RESULT})
        (*t)[modem].set({});
    glo::MODEM_SIGNAL[modem] = 0;
    glo::MODEM_BATTERY[modem] = 0;
    glo::BALANCE_CHECK_COMPATIBLE[modem] = 0;
    glo::BALANCE_CREDIT[modem] = 0;
    glo::BALANCE_ACTIVE_DATE[modem] = 0;
    glo::BALANCE_CHECK_DATE[modem] = 0;
    glo::BALANCE_CHECK_TIME[modem] = 0;
}

}  // namespace tavo
