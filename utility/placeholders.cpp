/*
 * Fills the tags of a message with the data of one contact. PARSER_KEYWORDS reads the contact by
 * its number, then the names of its city and province, and passes them with the captions from the
 * settings to fillPlaceholders. That function builds one list of tags and values, and replaceTags
 * runs over the text once with it. The text is shortened both before and after filling, since
 * values can make it longer.
 */
#include "utility/placeholders.h"

#include "common/db.h"
#include "common/glo_settings.h"
#include "utility/text_blanks.h"

#include <vector>

namespace tavo {
namespace {

struct Placeholder {
    QString tag;
    QString value;
};

QString shortText(const QString& s) { return leftChars(s, MAX_PESAN_SMS); }

// One pass over the template: each tag found in it is replaced, and what was put in is
// never searched again (a value holding a tag stays as it is).
QString replaceTags(const QString& text, const std::vector<Placeholder>& tags) {
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'<', pos);
        if (open < 0) {
            out += QStringView(text).mid(pos);
            break;
        }
        out += QStringView(text).mid(pos, open - pos);
        const Placeholder* found = nullptr;
        for (const Placeholder& p : tags)
            if (QStringView(text).mid(open).startsWith(p.tag)) {
                found = &p;
                // The first match in list order wins. The fixed tags are listed before the
                // captions, so a free field with the caption "NAMA" cannot replace the contact's
                // name. The comparison is case-sensitive: "<nama>" stays in the text.
                break;
            }
        if (found) {
            out += found->value;
            pos = open + found->tag.size();
        } else {
            // An unknown "<" is copied and the search goes on one character later, so in "<<NAMA>"
            // the inner tag is still filled.
            out += u'<';
            pos = open + 1;
        }
        // QString counts UTF-16 units and a character takes at most two of them, so beyond 3200
        // units there are surely 1600 characters and the rest would be cut off anyway.
        if (out.size() > MAX_PESAN_SMS * 2) break;  // only the first 1600 characters are kept
    }
    return shortText(out);
}

// Reads by column name, so q must stand on a row of a query that returns all these columns.
KONTAK readKontak(DbQuery& q) {
    KONTAK k;
    auto text = [&](const char* column) { return q.value(QString::fromLatin1(column)).toString(); };
    k.ID_KONTAK = q.value(QStringLiteral("id_kontak")).toLongLong();
    k.NAMA_KONTAK = text("nama_kontak");
    k.ALAMAT_KONTAK = text("alamat_kontak");
    k.KODEPOS = text("kodepos");
    k.ID_KOTA = q.value(QStringLiteral("id_kota")).toLongLong();
    k.ID_PROPINSI = q.value(QStringLiteral("id_propinsi")).toLongLong();
    k.TGL_LAHIR = q.value(QStringLiteral("tgl_lahir")).toDate();
    k.NO_HANDPHONE = text("no_handphone");
    k.AGAMA = text("agama");
    k.SAPAAN = text("sapaan");
    k.JK = text("jk");
    k.FIELD1 = text("field1");
    k.FIELD2 = text("field2");
    k.FIELD3 = text("field3");
    k.FIELD4 = text("field4");
    k.FIELD5 = text("field5");
    k.FIELD6 = text("field6");
    k.FIELD7 = text("field7");
    k.FIELD8 = text("field8");
    k.FIELD9 = text("field9");
    k.FIELD10 = text("field10");
    k.KETERANGAN = text("keterangan");
    return k;
}

QString nameById(const QString& sql, long id) {
    // Id 0 stands for no city or province and saves the query. A failed query and a missing row
    // also give "".
    if (id == 0) return {};
    DbQuery q;
    if (!q.exec(sql, {qlonglong(id)}) || !q.next()) return {};
    return q.value(0).toString();
}

}  // namespace

QString fillPlaceholders(const QString& text, const KONTAK& c, const QString& cityName, const QString& provinceName,
                         const QStringList& captions) {
    QString out = shortText(text);
    if (!out.contains(u'<')) return out;
    const QString birth = c.TGL_LAHIR.isValid() ? c.TGL_LAHIR.toString(QStringLiteral("dd-MM-yyyy")) : QString();
    const std::pair<const char*, const char*> tags[] = {
        {"<SAPAAN>", "<GREETING>"}, {"<NAMA>", "<NAME>"},         {"<ALAMAT>", "<ADDRESS>"},
        {"<KODEPOS>", "<ZIP>"},     {"<NOMORHP>", "<PHONENUMBER>"}, {"<AGAMA>", "<RELIGION>"},
        {"<JK>", "<GENDER>"},       {"<TGLLAHIR>", "<BIRTHDATE>"},  {"<KOTA>", "<CITY>"},
        {"<PROPINSI>", "<PROVINCE>"}, {"<KETERANGAN>", "<DESCRIPTION>"}};
    const QString values[] = {c.SAPAAN, c.NAMA_KONTAK, c.ALAMAT_KONTAK, c.KODEPOS, c.NO_HANDPHONE, c.AGAMA,
                              c.JK,     birth,         cityName,        provinceName, c.KETERANGAN};
    std::vector<Placeholder> all;
    // tags and values are matched by position: a new tag pair needs its value at the same index.
    // Both languages of a pair get the same value.
    for (size_t i = 0; i < std::size(tags); ++i) {
        const QString value = trimBlanks(values[i]);
        all.push_back({QString::fromLatin1(tags[i].first), value});
        all.push_back({QString::fromLatin1(tags[i].second), value});
    }
    for (int k = 1; k <= 10 && k <= captions.size(); ++k) {
        // Tags of free fields exist in upper case only: the caption "Field 1" makes "<FIELD 1>".
        // An empty caption adds no tag but still uses up its number, so later captions stay with
        // their own field.
        const QString caption = trimBlanks(captions.at(k - 1)).toUpper();
        if (caption.isEmpty()) continue;  // "<>" is no placeholder
        all.push_back({u'<' + caption + u'>', trimBlanks(c.field(k))});
    }
    return replaceTags(out, all);
}

QStringList fieldCaptions() {
    return {glo::CAPTION_FIELD1.get(), glo::CAPTION_FIELD2.get(), glo::CAPTION_FIELD3.get(), glo::CAPTION_FIELD4.get(),
            glo::CAPTION_FIELD5.get(), glo::CAPTION_FIELD6.get(), glo::CAPTION_FIELD7.get(), glo::CAPTION_FIELD8.get(),
            glo::CAPTION_FIELD9.get(), glo::CAPTION_FIELD10.get()};
}

QString PARSER_KEYWORDS(const QString& number, const QString& text) {
    const QString t = shortText(text);
    if (!t.contains(u'<')) return t;
    KONTAK contact;
    {
        DbQuery q;
        // The number is compared as text and must be in the form the table stores. When the query
        // fails or finds no row, contact keeps its initial values and the filling goes on.
        if (q.exec(QStringLiteral("select * from kontak where no_handphone = ?"), {number}) && q.next())
            contact = readKontak(q);
    }
    const QString city = nameById(QStringLiteral("select nama_kota from kota where id_kota = ?"), contact.ID_KOTA);
    const QString province =
        nameById(QStringLiteral("select nama_propinsi from propinsi where id_propinsi = ?"), contact.ID_PROPINSI);
    return fillPlaceholders(t, contact, city, province, fieldCaptions());
}

}  // namespace tavo
