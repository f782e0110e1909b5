// Texts shown for the result codes, one table per provider group.
#include <QHash>

#include "common/glo_masking.h"
#include "masking/labels.h"
#include "masking/mask.h"

namespace tavo {
namespace {

using Table = QHash<long, QString>;

// Turns a result code and a provider label into the text shown to the user. Each provider group
// has its own table because the same number differs between them: -900004 asks for a balance check
// in one and reports a socket exception in another. GET_STRING_ERROR_MASKING chooses the table by
// label. A code the chosen table lacks gives an empty text, for which the dispatcher shows no
// refusal notice. The tables are built on first use and then shared by reference.
const Table& maskingTable() {
    static const Table t{
        {-900001, QStringLiteral("Sorry anda tidak punya akses.\r\nHubungi provider SMS Masking anda.")},
        {-900002, QStringLiteral("User anda terblokir.\r\nHubungi provider SMS Masking anda.")},
        {-900004, QStringLiteral("Cek saldo token.\r\nHubungi provider SMS Masking anda.")},
        {-900007, QStringLiteral("IP anda terblokir. Hubungi provider SMS Masking anda.")},
    };
    return t;
}

// The codes run from -900001 to -900015, but -900012 has no entry and so gives an empty text.
const Table& haspendoTable() {
    static const Table t{
        {-900001, QStringLiteral("Send Error.")},
        {-900002, QStringLiteral("Saldo token tidak mencukupi.")},
        {-900003, QStringLiteral("Jaringan diluar jangkauan.")},
        {-900004, QStringLiteral("Socket Exception.")},
        {-900005, QStringLiteral("User atau Password salah.")},
        {-900006, QStringLiteral("Nomor tujuan tidak disebutkan.")},
        {-900007, QStringLiteral("Pesan SMS tidak disebutkan.")},
        {-900008, QStringLiteral("Id Sender tidak disebutkan.")},
        {-900009, QStringLiteral("Format nomor tujuan tidak valid.")},
        {-900010, QStringLiteral("Nama user tidak disebutkan.")},
        {-900011, QStringLiteral("Password tidak disebutkan.")},
        {-900013, QStringLiteral("Nomor tujuan tidak valid.")},
        {-900014, QStringLiteral("Perintah tidak diketahui.")},
        {-900015, QStringLiteral("Perintah tidak disebutkan.")},
    };
    return t;
}

// These codes go in steps of 100, from -900100 to -900600, so none of them coincides with a key of
// the two tables above.
const Table& belitroxTable() {
    static const Table t{
        {-900100, QStringLiteral("Kode API tidak valid.\r\nLihat pada seting di website provider.")},
        {-900200, QStringLiteral("Parameter SenderID tidak valid.")},
        {-900300, QStringLiteral("Nomor tujuan tidak valid.")},
        {-900400, QStringLiteral("Parameter \"Languagetype\" tidak valid.")},
        {-900500, QStringLiteral("Terdapat karakter tidak valid\r\ndalam pesan SMS.")},
        {-900600, QStringLiteral("Saldo token tidak mencukupi.")},
    };
    return t;
}

// Covers -901000 to -901008 without a gap. A new entry has to keep the negative sign, since the
// lookup compares the whole number.
const Table& fandurelTable() {
    static const Table t{
        {-901000, QStringLiteral("Unknown error. Please contact the administrator.")},
        {-901001, QStringLiteral("User atau password tidak benar.")},
        {-901002, QStringLiteral("Akun anda tidak aktif.\r\nKontak Provider Masking.")},
        {-901003, QStringLiteral("IP Address terblokir.\r\nKontak Provider Masking.")},
        {-901004, QStringLiteral("Saldo token tidak mencukupi.\r\nLakukan TopUp.")},
        {-901005, QStringLiteral("Your SMS type is not supported.")},
        {-901006, QStringLiteral("Your SMS body has exceed the length.\r\nMax limit = 900")},
        {-901007, QStringLiteral("Your Hex body format is wrong.")},
        {-901008, QStringLiteral("One or more required parameters are missing.")},
    };
    return t;
}

// The keys here are positive, unlike those of the other tables: 901708 finds its text, while
// -901708 would find none. The numbering has gaps, such as 901710, and those codes give an empty
// text.
const Table& web2smsTable() {
    static const Table t{
        {901702, QStringLiteral("User atau password login salah.")},
        {901703, QStringLiteral("Internal server error.")},
        {901704, QStringLiteral("Data tidak ditemukan.")},
        {901705, QStringLiteral("Proses mengalami kegagalan.")},
        {901706, QStringLiteral("Pesan tidak valid.")},
        {901707, QStringLiteral("Nomor tujuan tidak valid.")},
        {901708, QStringLiteral("Saldo token tidak mencukupi.")},
        {901709, QStringLiteral("Grup kosong.")},
        {901711, QStringLiteral("Nama Grup tidak valid")},
        {901712, QStringLiteral("Grup ID tidak valid.")},
        {901713, QStringLiteral("Referensi pesan tidak valid.")},
        {901721, QStringLiteral("Nama kontak tidak valid.")},
        {901722, QStringLiteral("ID kontak tidak valid.")},
        {901731, QStringLiteral("Nama user sudah ada.")},
        {901732, QStringLiteral("SenderID tidak valid.")},
        {901733, QStringLiteral("Internal error. Kontak Administrator.")},
        {901734, QStringLiteral("Invalid client user name.")},
        {901735, QStringLiteral("Invalid credit value.")},
    };
    return t;
}

}  // namespace

// A label outside the known groups still gets a text, one that names the code and the label, so
// the result is empty only for a known label.
QString GET_STRING_ERROR_MASKING(long code, const QString& label) {
    using namespace mask;
    // Only the outer spaces are forgiven; the comparisons below are exact, including upper and
    // lower case.
    const QString l = label.trimmed();
    QString text;
    if (l == LABEL_WEB2SMS || l == LABEL_WEB2SMS2 || l == LABEL_QUORVANE) {
        // The unknown-report code has no fixed text. Its wording comes from a shared global at the
        // moment of the call, so a later message stored there replaces it. For other codes,
        // value() returns an empty string when the key is missing.
        text = code == CODE_W2S_REPORT_UNKNOWN ? glom::UNKNOWN_ERRORSTRING_MASKING.get().trimmed()
                                               : web2smsTable().value(code);
    } else if (l == LABEL_FANDUREL) {
        text = fandurelTable().value(code);
    } else if (l == LABEL_BELITROX) {
        text = belitroxTable().value(code);
    } else if (l == LABEL_HASPENDO) {
        text = haspendoTable().value(code);
    } else if (l == LABEL_RUXALIND || l == LABEL_SKOMIRA) {
        // Here the shared message gets a lead-in, so the text is not empty even when the global
        // is.
        text = code == CODE_MASKING_UNKNOWN
                   ? QStringLiteral("Error tidak diketahui.\r\nMessage Return : ") +
                         glom::UNKNOWN_ERRORSTRING_MASKING.get().trimmed()
                   : maskingTable().value(code);
    } else {
        text = QStringLiteral("Error tidak diketahui.\r\nErrorcode : ") + QString::number(code) +
               QStringLiteral("\r\nProvider : ") + label;
    }
    // Longer texts are cut at the end and shorter ones stay whole. The lead-in of the unknown
    // masking error takes 41 characters, which leaves 213 for the provider's message.
    return text.left(254);
}

}  // namespace tavo
