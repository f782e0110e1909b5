#pragma once
// How a row of a main-window list looks: its icons, colours and bold columns. Every
// rule reads only the row's own fields.
#include <QColor>
#include <QString>
#include <QVariantList>

namespace tavo {

// The ten lists, in the order the window creates them.
enum class ListKind { Kontak, Inbox, Sent, Draft, Template, SentJadwal, Outbox, Spam, Blacklist, Grup };
inline constexpr int LIST_COUNT = 10;
inline constexpr ListKind ALL_LISTS[LIST_COUNT] = {ListKind::Kontak, ListKind::Inbox,  ListKind::Sent,
                                                    ListKind::Draft,  ListKind::Template, ListKind::SentJadwal,
                                                    ListKind::Outbox, ListKind::Spam,   ListKind::Blacklist,
                                                    ListKind::Grup};

// The sending channel of the masking gateway.
inline constexpr long MASKING_CHANNEL = 9903;

// "~hp<n>-32-24.ico"
QString modemIconOf(long n);
// The modem icon of a row by its modem number; empty for a list without one.
QString modemIconName(ListKind list, long idHardware);
// Icon of the message column: inbox by its answer state, sent by its delivery state,
// drafts and outbox always their own; empty elsewhere.
QString messageIconName(ListKind list, const QString& ikon);
// Number-status icon of the contacts list; empty for no icon.
QString numberStatusIconName(const QString& flagNomorAktif);

// Colours of a row's cells; an invalid colour is the list's default.
struct RowColours {
    QColor text;
    QColor background;
    QColor selectedText;
    QColor selectedBackground;
    bool operator==(const RowColours&) const = default;
};
RowColours kontakColours(const QString& blacklistSms);
RowColours outboxColours(int counterKirim);

// The presentation of one row of a list (its cache row as read).
struct RowLook {
    int modemColumn = -1;  // column of the modem (or number-status) icon
    QString modemIcon;
    int messageColumn = -1;
    QString messageIcon;
    RowColours colours;
    int boldColumns = 0;  // columns 0..boldColumns-1 are bold
};
RowLook rowLook(ListKind list, const QVariantList& row);

}  // namespace tavo
