/*
 * Works out the icons, colours and bold columns of a list row from the row's values. rowLook is
 * the way in for a whole row: by list kind it picks the fields that matter and passes them to the
 * small functions above it, which answer with icon names or colours. The field numbers are
 * positions in the row as read, so a change in a list's field order has to be repeated here. The
 * icon names have to match those that listIcon can draw.
 */
#include "app/windows/list_look.h"

#include <algorithm>

#include "common/glo.h"

namespace tavo {
namespace {

const QString TMP_ICON = QStringLiteral("~hp0-32-24-tmp.ico");
const QString M_ICON = QStringLiteral("~hpM-32-24.ico");

// Modem numbers with an icon of their own, and the icon of every other value. Drafts,
// schedules and spam give every modem of the system its own icon, not only 1 to 8.
struct ModemRange {
    // Both ends belong to the range.
    long first;
    long last;
    QString fallback;
};

// Returns false and leaves r untouched for the lists that show no modem icon.
bool modemRange(ListKind list, ModemRange* r) {
    switch (list) {
        case ListKind::Inbox: *r = {1, 200, TMP_ICON}; return true;
        case ListKind::Sent: *r = {1, 256, TMP_ICON}; return true;
        // Here 0 counts as a modem, and its icon also serves numbers outside the range: 300 gives
        // "~hp0-32-24.ico".
        case ListKind::Outbox: *r = {0, 256, modemIconOf(0)}; return true;
        case ListKind::Draft:
        // The upper end is at least 8 and grows with MAX_MODEM; a number outside falls back to the
        // icon of modem 1.
        case ListKind::SentJadwal: *r = {0, std::max<long>(8, glo::MAX_MODEM), modemIconOf(1)}; return true;
        case ListKind::Spam: *r = {1, std::max<long>(8, glo::MAX_MODEM), modemIconOf(1)}; return true;
        default: return false;
    }
}

const QColor RED(255, 0, 0);
const QColor YELLOW(255, 255, 0);
const QColor WHITE(255, 255, 255);

}  // namespace

QString modemIconOf(long n) { return QStringLiteral("~hp%1-32-24.ico").arg(n); }

QString modemIconName(ListKind list, long idHardware) {
    ModemRange r;
    if (!modemRange(list, &r)) return {};
    // Must come before the range test: 9903 lies beyond the 200 and 256 of the inbox, sent and
    // outbox ranges and would get their fallback icon.
    if (idHardware == MASKING_CHANNEL) return M_ICON;
    // In the inbox 200 still has its own icon and 201 gets the temporary one, while in the sent
    // list 201 has its own.
    if (idHardware >= r.first && idHardware <= r.last) return modemIconOf(idHardware);
    return r.fallback;
}

// An empty or unknown state in the inbox or sent list gives the plain icon; drafts and outbox
// ignore ikon altogether.
QString messageIconName(ListKind list, const QString& ikon) {
    switch (list) {
        case ListKind::Inbox:
            if (ikon == QLatin1String("R")) return QStringLiteral("~reply-sms32-24.ico");
            if (ikon == QLatin1String("F")) return QStringLiteral("~forward-sms32-24.ico");
            if (ikon == QLatin1String("Z")) return QStringLiteral("~reply-forward-32-24.ico");
            return QStringLiteral("~sms-32-24.ico");
        case ListKind::Sent:
            if (ikon == QLatin1String("1")) return QStringLiteral("~sent-32-24-delivered.ico");
            if (ikon == QLatin1String("9")) return QStringLiteral("~sent-32-24-not-delivered.ico");
            return QStringLiteral("~sent-32-24.ico");
        case ListKind::Draft: return QStringLiteral("~draft32-24.ico");
        case ListKind::Outbox: return QStringLiteral("~outbox-sent-32-24.ico");
        default: return {};
    }
}

QString numberStatusIconName(const QString& flag) {
    if (flag == QLatin1String("1")) return QStringLiteral("~kontak-sms.ico");
    if (flag == QLatin1String("2")) return QStringLiteral("~kontak-sms-delivered.ico");
    return {};
}

RowColours kontakColours(const QString& blacklistSms) {
    // The order is text, background, selected text, selected background: white on red, turning
    // yellow on red when selected.
    if (blacklistSms == QLatin1String("Y")) return {WHITE, RED, YELLOW, RED};
    return {};
}

RowColours outboxColours(int counterKirim) {
    // The text turns red from a count of 3 on, selected or not; 2 still gives the default look.
    // The invalid backgrounds leave the list's own in place.
    if (counterKirim >= 3) return {RED, QColor(), RED, QColor()};
    return {};
}

RowLook rowLook(ListKind list, const QVariantList& row) {
    RowLook l;
    // A field beyond the end of a short row reads as an invalid value, which turns into 0 or an
    // empty string below.
    const auto field = [&](int i) { return i < row.size() ? row[i] : QVariant(); };
    switch (list) {
        case ListKind::Kontak:
            // For contacts the modem column carries the number-status icon and sits in column 1.
            l.modemColumn = 1;
            l.modemIcon = numberStatusIconName(field(23).toString());
            l.colours = kontakColours(field(25).toString());
            break;
        case ListKind::Inbox:
            l.modemColumn = 0;
            l.modemIcon = modemIconName(list, long(field(8).toLongLong()));
            l.messageColumn = 4;
            l.messageIcon = messageIconName(list, field(7).toString());
            // A 0 in field 9 makes columns 0 to 4 bold. A missing field reads as 0 too.
            l.boldColumns = field(9).toLongLong() == 0 ? 5 : 0;
            break;
        case ListKind::Sent:
            l.modemColumn = 0;
            l.modemIcon = modemIconName(list, long(field(7).toLongLong()));
            l.messageColumn = 4;
            l.messageIcon = messageIconName(list, field(6).toString());
            break;
        case ListKind::Draft:
            l.modemColumn = 0;
            l.modemIcon = modemIconName(list, long(field(7).toLongLong()));
            l.messageColumn = 4;
            l.messageIcon = messageIconName(list, field(6).toString());
            break;
        case ListKind::SentJadwal:
            l.modemColumn = 1;
            l.modemIcon = modemIconName(list, long(field(11).toLongLong()));
            break;
        case ListKind::Outbox:
            l.modemColumn = 0;
            l.modemIcon = modemIconName(list, long(field(8).toLongLong()));
            l.messageColumn = 4;
            // The outbox icon does not depend on a state, so an empty one is passed.
            l.messageIcon = messageIconName(list, {});
            l.colours = outboxColours(int(field(6).toLongLong()));
            break;
        case ListKind::Spam:
            l.modemColumn = 0;
            l.modemIcon = modemIconName(list, long(field(5).toLongLong()));
            break;
        // Templates, blacklist and groups keep the defaults: a column of -1 matches no cell, so
        // they get no icons.
        default: break;
    }
    return l;
}

}  // namespace tavo
