/*
 * Turns message and contact tables into report rows, and supplies the names, titles and row counts
 * that go with them. The text functions are lookups on filter and layout letters. The two
 * collectors take a total, of the kind countMessages() and countContacts() return, and use it only
 * to reserve rows and to compute progress. Each builds a select, lets Reader run it and copies the
 * records into a ReportData through a callback. Reader polls the cancel flag per row, and the rows
 * are attached to the result only after all reading has finished.
 */
#include "reports/report_rows.h"

#include <cmath>

#include "common/db.h"
#include "common/glo_settings.h"
#include "database/modem_choice.h"
#include "utility/report_layout.h"

namespace tavo::zeb {
namespace {

// Strips plain spaces only; tabs and line breaks at the start stay, as do trailing spaces.
QString leftTrimmed(const QString& s) {
    qsizetype b = 0;
    while (b < s.size() && s[b] == u' ') ++b;
    return s.mid(b);
}

// tanggal holds a time too, so a range runs from the first to the last second of its days: 5 to 6
// March 2024 becomes 2024-03-05 00:00:00 to 2024-03-06 23:59:59.
QString dayStart(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }
QString dayEnd(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }
QString isoDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// -1 tells a failed query from a true count of 0.
qint64 count(const QString& sql, const QVariantList& values) {
    bool ok = false;
    const QVariant v = dbScalar(sql, values, &ok);
    return ok ? v.toLongLong() : -1;
}

// An unknown or empty total counts as finished, which also avoids dividing by zero. Rounds to the
// nearest: 1 of 200 is 0.5 and gives 1. The result passes 100 when more rows come than the total
// said.
int percentOf(qint64 done, qint64 total) {
    if (total <= 0) return 100;
    return int(std::lround(double(done) / double(total) * 100.0));
}

// Runs a data select and hands each row to add; Failed carries the driver's message.
struct Reader {
    const std::atomic<bool>* cancel;
    const Progress& progress;
    qint64 total;
    // Kept across run() calls, so two selects read with one Reader share a single progress count.
    qint64 counter = 0;
    int lastPercent = -1;

    CollectResult::Status run(const QString& sql, const QVariantList& values, CollectResult& out,
                              const std::function<void(DbQuery&)>& add) {
        DbQuery q;
        // Has to be set before exec(); the result then need not keep rows already passed, which
        // matters for large tables.
        q.raw().setForwardOnly(true);
        if (!q.exec(sql, values)) {
            out.status = CollectResult::Failed;
            out.error = q.error();
            out.statement = sql;
            return out.status;
        }
        while (q.next()) {
            // Looked at before each row is handed on; the collectors then return without setting
            // the rows, so a cancelled run gives no partial report.
            if (cancel && cancel->load()) return out.status = CollectResult::Cancelled;
            ++counter;
            add(q);
            if (progress) {
                const int p = percentOf(counter, total);
                // Reports only when the whole percentage changes: 100000 rows cause about a
                // hundred calls, not 100000.
                if (p != lastPercent) progress(lastPercent = p);
            }
        }
        return CollectResult::Done;
    }
};

// Records are read by position, so rcolN is q.value(N - 1): field1, rcol14, is q.value(13). The
// constant columns and now() are not read but hold their places; a column added or removed here
// shifts the indices in collectContacts().
const QString SQL_CONTACT_COLUMNS = QStringLiteral(
    "select kontak.id_kontak as rcol1, nama_kontak as rcol2, alamat_kontak as rcol3, kodepos as rcol4, "
    "no_handphone as rcol5, 0 as rcol6, 0 as rcol7, 0 as rcol8, tgl_lahir as rcol9, now() as rcol10, "
    "agama as rcol11, sapaan as rcol12, jk as rcol13, field1 as rcol14, field2 as rcol15, field3 as rcol16, "
    "field4 as rcol17, field5 as rcol18, field6 as rcol19, field7 as rcol20, field8 as rcol21, field9 as rcol22, "
    "field10 as rcol23, nama_kota as rcol24, nama_propinsi as rcol25");
// kontak stands directly before its joins because an explicit join binds tighter than a comma:
// other tables may be listed in front, and the ON clauses still refer to kontak.
const QString SQL_CONTACT_JOINS = QStringLiteral(
    "kontak left join kota on kontak.id_kota = kota.id_kota "
    "left join propinsi on kontak.id_propinsi = propinsi.id_propinsi");

// The condition of a contact filter in the data selects, with its values.
QString contactCondition(const ContactFilter& f, QVariantList& values) {
    // Each case adds exactly as many values as its condition has placeholders. Other filters, 'G'
    // included, give an empty string and no values, and the caller then leaves the condition out.
    switch (f.filter) {
        case 'V':
            values << isoDate(f.from) << isoDate(f.to);
            return QStringLiteral("kontak.tgl_lahir >= ? and kontak.tgl_lahir <= ?");
        case 'K': values << f.id; return QStringLiteral("kontak.id_kota = ?");
        case 'P': values << f.id; return QStringLiteral("kontak.id_propinsi = ?");
        default: return {};
    }
}

QString datesText(const ContactFilter& f) {
    return QStringLiteral("INTERVAL TGL. LAHIR ") + f.from.toString(QStringLiteral("dd-MM-yyyy")) +
           QStringLiteral(" S/D ") + f.to.toString(QStringLiteral("dd-MM-yyyy"));
}

std::vector<NamedId> namedList(const QString& sql) {
    std::vector<NamedId> out;
    for (const Row& r : dbSelect(sql)) out.push_back({r.value(0).toLongLong(), r.value(1).toString()});
    return out;
}

}  // namespace

// The name is pasted into SQL, where a table name cannot be bound as a parameter, so it has to
// come from this fixed set. It also forms the key column: id_inbox, id_sent, id_spam.
QString messageTableName(MessageTable table) {
    switch (table) {
        case MessageTable::Inbox: return QStringLiteral("inbox");
        case MessageTable::Sent: return QStringLiteral("sent");
        case MessageTable::Spam: return QStringLiteral("spam");
    }
    return {};
}

QString messageLogPrefix(MessageTable table) {
    switch (table) {
        case MessageTable::Inbox: return QStringLiteral("Cetak_Inbox.");
        case MessageTable::Sent: return QStringLiteral("Cetak_sent.");
        case MessageTable::Spam: return QStringLiteral("Cetak_spam.");
    }
    return {};
}

// Letters other than V, K and P, 'S' among them, count as the unfiltered report.
QString messageRoutine(char filter) {
    switch (filter) {
        case 'V': return QStringLiteral("Cetak_Interval_Tanggal");
        case 'K': return QStringLiteral("Cetak_Kontak");
        case 'P': return QStringLiteral("Cetak_SMS_Yang_Dipilih");
        default: return QStringLiteral("Cetak_Semua");
    }
}

// Filter 'P' is for one message and has its own template: Inbox with 'P' gives lap\inbox1sms, with
// another filter lap\inbox.
QString messageTemplate(MessageTable table, char filter) {
    return QStringLiteral("lap\\") + messageTableName(table) + (filter == 'P' ? QStringLiteral("1sms") : QString());
}

QString messageQuestion(MessageTable table, char filter) {
    const QString word = table == MessageTable::Inbox ? QStringLiteral("Inbox") : messageTableName(table);
    if (filter == 'V')
        return QStringLiteral("Anda hendak mencetak SMS di %1 dengan filter INTERVAL TANGGAL.\r\nHasil filter yang "
                              "diperoleh ada lebih dari 100.000 SMS.\r\nProses ini membutuhkan waktu.\r\n\r\nLanjutkan ?")
            .arg(word);
    // Any filter but 'V' gets this text. arg() fills both %1 places in one call.
    return QStringLiteral("Anda hendak mencetak SMS di %1 dengan filter SEMUA SMS.\r\nSaat ini jumlah SMS di %1 lebih "
                          "dari 100.000\r\nProses ini membutuhkan waktu.\r\n\r\nLanjutkan ?")
        .arg(word);
}

qint64 countMessages(MessageTable table, const MessageFilter& f) {
    const QString t = messageTableName(table);
    switch (f.filter) {
        case 'S': return count(QStringLiteral("select count(*) as rcol1 from ") + t, {});
        case 'V':
            return count(QStringLiteral("select count(*) as rcol1 from ") + t +
                             QStringLiteral(" where tanggal >= ? and tanggal <= ?"),
                         {dayStart(f.from), dayEnd(f.to)});
        case 'K':
            return count(QStringLiteral("select count(*) as rcol1 from ") + t + QStringLiteral(" where no_handphone = ?"),
                         {f.number});
        // A single chosen message needs no query: the count is taken as 1 even if the message is
        // gone, and collectMessages() then gives a blank row.
        default: return 1;
    }
}

CollectResult collectMessages(MessageTable table, const MessageFilter& f, qint64 total,
                              const std::atomic<bool>* cancel, const Progress& progress) {
    const QString t = messageTableName(table);
    // arg() replaces every %1, so one call puts the table name in throughout. The left join keeps
    // messages whose number has no contact, with a null name; a number stored for two contacts
    // gives two rows.
    QString sql = QStringLiteral("select 0 as rcol1, %1.pesan_sms as rcol2, %1.no_handphone as rcol3, "
                                 "kontak.nama_kontak as rcol4, '' as rcol5, 0 as rcol6, 0 as rcol7, 0 as rcol8, "
                                 "date(%1.tanggal) as rcol9, %1.tanggal as rcol10 from %1 left join kontak on "
                                 "%1.no_handphone = kontak.no_handphone")
                      .arg(t);
    QVariantList values;
    // The channel condition applies to the sent table only, and not to a message chosen by its id.
    const bool channel = table == MessageTable::Sent && f.byChannel && f.filter != 'P';
    switch (f.filter) {
        case 'S':
            if (channel) {
                sql += QStringLiteral(" where sent.id_hardware = ?");
                values << qlonglong(f.channel);
            }
            break;
        case 'V':
            sql += QStringLiteral(" where %1.tanggal >= ? and %1.tanggal <= ?").arg(t);
            values << dayStart(f.from) << dayEnd(f.to);
            break;
        case 'K':
            sql += QStringLiteral(" where %1.no_handphone = ?").arg(t);
            values << f.number;
            break;
        case 'P':
            sql += QStringLiteral(" where %1.id_%1 = ?").arg(t);
            values << f.messageId;
            break;
    }
    // 'V' and 'K' already opened a WHERE, so the channel joins with AND; 'S' added its own WHERE
    // above. The value is appended last because placeholders are filled in order.
    if (channel && f.filter != 'S') {
        sql += QStringLiteral(" and sent.id_hardware = ?");
        values << qlonglong(f.channel);
    }
    if (f.filter != 'P') sql += QStringLiteral(" order by %1.tanggal").arg(t);

    auto data = std::make_shared<ReportData>(messageReportFields());
    const int cTanggal = data->column(QStringLiteral("TANGGAL")), cJam = data->column(QStringLiteral("JAM")),
              cNoHp = data->column(QStringLiteral("NO_HP")), cNama = data->column(QStringLiteral("NAMA")),
              cCadangan = data->column(QStringLiteral("CADANGAN")), cPanjang = data->column(QStringLiteral("PANJANG")),
              cKet2 = data->column(QStringLiteral("KET2"));
    // A total of 0 or -1 reserves nothing, and the cap keeps a huge count from claiming memory for
    // more than 2000000 rows up front.
    if (total > 0) data->reserve(std::size_t(std::min<qint64>(total, 2000000)));
    CollectResult out;
    Reader reader{cancel, progress, total};
    const auto add = [&](DbQuery& q) {
        // Several contacts with the same number repeat the message through the join; the first row
        // is used.
        if (f.filter == 'P' && data->rowCount() > 0) return;  // one message only
        const std::size_t r = data->addRow();
        const QDateTime stamp = q.value(9).toDateTime();
        // Cut to 2000 UTF-16 units after trimming, so PANJANG, taken from the cut text, is at most
        // 2000.
        const QString text = leftTrimmed(q.value(1).toString()).left(2000);
        // Date and time both come from rcol10; an invalid stamp gives a null date and an empty
        // time.
        data->set(r, cTanggal, stamp.isValid() ? QVariant(stamp.date()) : QVariant(QDate()));
        data->set(r, cJam, stamp.isValid() ? stamp.time().toString(QStringLiteral("hh:mm:ss")) : QString());
        data->set(r, cNoHp, leftTrimmed(q.value(2).toString()));
        data->set(r, cNama, leftTrimmed(q.value(3).toString()));
        data->set(r, cCadangan, QString());
        data->set(r, cPanjang, QString::number(text.size()));
        data->set(r, cKet2, text);
    };
    if (reader.run(sql, values, out, add) != CollectResult::Done) return out;
    if (f.filter == 'P') {
        // A blank row when the message is gone.
        if (data->rowCount() == 0) {
            const std::size_t r = data->addRow();
            data->set(r, cTanggal, QDate());
            for (int c : {cJam, cNoHp, cNama, cCadangan, cKet2}) data->set(r, c, QString());
            data->set(r, cPanjang, QStringLiteral("0"));
        }
    }
    out.rows = data;
    return out;
}

QString contactTemplate(char layout) {
    switch (layout) {
        case 'G': return QStringLiteral("lap\\kontak_grup");
        case 'K': return QStringLiteral("lap\\kontak_kota");
        case 'M': return QStringLiteral("lap\\kontak_agama");
        default: return QStringLiteral("lap\\kontak");
    }
}

// Layout 'T' keeps the date, city and province filters on the first line, the other layouts break
// the line: 'T' with filter 'K' and the name "Bogor" gives "DAFTAR KONTAK, KOTA Bogor". A group
// name goes on its own line in either case. An unknown filter gives an empty title, and the result
// is cut to 254 characters.
QString contactTitle(const ContactFilter& f) {
    QString byLayout;
    switch (f.layout) {
        case 'G': byLayout = QStringLiteral("DAFTAR KONTAK BERDASARKAN GRUP"); break;
        case 'K': byLayout = QStringLiteral("DAFTAR KONTAK BERDASARKAN KOTA"); break;
        case 'M': byLayout = QStringLiteral("DAFTAR KONTAK BERDASARKAN AGAMA"); break;
        default: byLayout = QStringLiteral("DAFTAR KONTAK"); break;
    }
    const bool plain = f.layout == 'T';
    const QString name = f.name.trimmed();
    QString title;
    switch (f.filter) {
        case 'S': title = byLayout; break;
        case 'V': title = byLayout + (plain ? QStringLiteral(", ") : QStringLiteral("\r\n")) + datesText(f); break;
        case 'G': title = byLayout + QStringLiteral("\r\nGRUP ") + name; break;
        case 'K': title = byLayout + (plain ? QStringLiteral(", KOTA ") : QStringLiteral("\r\nKOTA ")) + name; break;
        case 'P':
            title = byLayout + (plain ? QStringLiteral(", PROPINSI ") : QStringLiteral("\r\nPROPINSI ")) + name;
            break;
    }
    return title.left(254);
}

QString contactQuestion() {
    return QStringLiteral("Anda hendak mencetak data Kontak dengan filter SEMUA KONTAK.\r\nSaat ini jumlah Kontak ada "
                          "lebih dari 100.000\r\nProses ini membutuhkan waktu.\r\n\r\nLanjutkan ?");
}

qint64 countContacts(const ContactFilter& f) {
    switch (f.filter) {
        case 'V':
            return count(QStringLiteral("select count(*) as rcol1 from kontak where tgl_lahir >= ? and tgl_lahir <= ?"),
                         {isoDate(f.from), isoDate(f.to)});
        case 'G':
            // The join counts only memberships whose contact still exists, as the select for
            // filter 'G' in collectContacts() does.
            return count(QStringLiteral("select count(*) as rcol1 from kontak, kontak_grup kg where kontak.id_kontak = "
                                        "kg.id_kontak and kg.id_grup = ?"),
                         {f.id});
        case 'K': return count(QStringLiteral("select count(*) as rcol1 from kontak where id_kota = ?"), {f.id});
        case 'P': return count(QStringLiteral("select count(*) as rcol1 from kontak where id_propinsi = ?"), {f.id});
        default: return count(QStringLiteral("select count(*) as rcol1 from kontak"), {});
    }
}

CollectResult collectContacts(const ContactFilter& f, qint64 total, const std::atomic<bool>* cancel,
                              const Progress& progress) {
    auto data = std::make_shared<ReportData>(contactReportFields());
    const int cNama = data->column(QStringLiteral("NAMA")), cAlamat = data->column(QStringLiteral("ALAMAT")),
              cKodepos = data->column(QStringLiteral("KODEPOS")), cLahir = data->column(QStringLiteral("TGL_LAHIR")),
              cNoHp = data->column(QStringLiteral("NO_HP")), cAgama = data->column(QStringLiteral("AGAMA")),
              cSapaan = data->column(QStringLiteral("SAPAAN")), cJk = data->column(QStringLiteral("JK")),
              cProp = data->column(QStringLiteral("PROPINSI")), cKota = data->column(QStringLiteral("KOTA")),
              cGrup = data->column(QStringLiteral("GRUP")), cField1 = data->column(QStringLiteral("FIELD1")),
              cCaption1 = data->column(QStringLiteral("CAPTION1"));
    // The captions are settings, read once here, cut to 30 characters and repeated in each row
    // beside their field.
    const glo::Text* captionGlobals[10] = {&glo::CAPTION_FIELD1, &glo::CAPTION_FIELD2, &glo::CAPTION_FIELD3,
                                           &glo::CAPTION_FIELD4, &glo::CAPTION_FIELD5, &glo::CAPTION_FIELD6,
                                           &glo::CAPTION_FIELD7, &glo::CAPTION_FIELD8, &glo::CAPTION_FIELD9,
                                           &glo::CAPTION_FIELD10};
    QString captions[10];
    for (int i = 0; i < 10; ++i) captions[i] = captionGlobals[i]->get().left(30);
    if (total > 0) data->reserve(std::size_t(std::min<qint64>(total, 2000000)));

    // add captures this by reference; it turns true between the two passes of the group layout,
    // when the select gains rcol26.
    bool groupPass = false;
    const auto add = [&](DbQuery& q) {
        const std::size_t r = data->addRow();
        data->set(r, cNama, q.value(1).toString());
        data->set(r, cAlamat, q.value(2).toString());
        data->set(r, cKodepos, q.value(3).toString());
        data->set(r, cNoHp, q.value(4).toString());
        data->set(r, cLahir, q.value(8).isNull() ? QDate() : q.value(8).toDate());
        data->set(r, cAgama, q.value(10).toString());
        data->set(r, cSapaan, q.value(11).toString());
        data->set(r, cJk, q.value(12).toString());
        for (int i = 0; i < 10; ++i) {
            // Columns are addressed by offset, so FIELD1 to FIELD10, and likewise CAPTION1 to
            // CAPTION10, have to be consecutive in contactReportFields().
            data->set(r, cField1 + i, q.value(13 + i).toString());
            data->set(r, cCaption1 + i, captions[i]);
        }
        data->set(r, cKota, q.value(23).toString());
        data->set(r, cProp, q.value(24).toString());
        data->set(r, cGrup, groupPass ? q.value(25).toString() : QString());
        data->set(r, data->column(QStringLiteral("CADANGAN1")), QString());
        data->set(r, data->column(QStringLiteral("CADANGAN2")), QString());
    };

    CollectResult out;
    Reader reader{cancel, progress, total};
    QVariantList values;
    const QString condition = contactCondition(f, values);
    // Two passes: first the contacts in no group, then one row per membership, so a contact in two
    // groups appears twice, each time with another GRUP.
    if (f.layout == 'G') {
        // Filter G has no routine with this layout (the window refuses it).
        QString pass1 = SQL_CONTACT_COLUMNS + QStringLiteral(" from ") + SQL_CONTACT_JOINS +
                        QStringLiteral(" where kontak.id_kontak not in (select id_kontak from kontak_grup)");
        QString pass2 = SQL_CONTACT_COLUMNS + QStringLiteral(", grup.nama_grup as rcol26 from kontak_grup kg, grup, ") +
                        SQL_CONTACT_JOINS +
                        QStringLiteral(" where kg.id_kontak = kontak.id_kontak and kg.id_grup = grup.id_grup");
        // Both passes get the same condition and no other placeholders, so one list of values
        // serves both.
        if (!condition.isEmpty()) {
            pass1 += QStringLiteral(" and ") + condition;
            pass2 += QStringLiteral(" and ") + condition;
        }
        if (reader.run(pass1, values, out, add) != CollectResult::Done) return out;
        groupPass = true;
        if (reader.run(pass2, values, out, add) != CollectResult::Done) return out;
    } else {
        QString sql;
        // contactCondition() gives nothing for 'G', so the group id is bound here.
        if (f.filter == 'G') {
            sql = SQL_CONTACT_COLUMNS + QStringLiteral(" from kontak_grup kg, ") + SQL_CONTACT_JOINS +
                  QStringLiteral(" where kg.id_kontak = kontak.id_kontak and kg.id_grup = ?");
            values = {f.id};
        } else {
            sql = SQL_CONTACT_COLUMNS + QStringLiteral(" from ") + SQL_CONTACT_JOINS;
            if (!condition.isEmpty()) sql += QStringLiteral(" where ") + condition;
        }
        if (reader.run(sql, values, out, add) != CollectResult::Done) return out;
    }
    out.rows = data;
    return out;
}

// Reads up to three characters after "Modem" and one separator: "Modem 12" gives 12. Text there
// that is not a number gives 0, the same as an unknown entry.
long channelOfEntry(const QString& entry) {
    if (entry.left(5) == QStringLiteral("Modem")) return entry.mid(6, 3).trimmed().toLong();
    if (entry == QStringLiteral("Masking")) return MODEM_MASKING;
    return 0;
}

std::vector<NamedId> groupList() {
    return namedList(QStringLiteral("select id_grup, nama_grup from grup order by nama_grup"));
}
std::vector<NamedId> cityList() {
    return namedList(QStringLiteral("select id_kota, nama_kota from kota order by nama_kota"));
}
std::vector<NamedId> provinceList() {
    return namedList(QStringLiteral("select id_propinsi, nama_propinsi from propinsi order by nama_propinsi"));
}

// An id with no contact gives an empty name and number; the constant rcol1 only keeps name and
// number at positions 1 and 2.
ContactNameNumber contactById(qint64 id) {
    const Rows rows = dbSelect(QStringLiteral("select 0 as rcol1, nama_kontak as rcol2, no_handphone as rcol3 from "
                                              "kontak where id_kontak = ?"),
                               {id});
    if (rows.empty()) return {};
    return {leftTrimmed(rows[0].value(1).toString()), leftTrimmed(rows[0].value(2).toString())};
}

}  // namespace tavo::zeb
