/*
 * Turns the stored key and text pairs into one structure of typed settings. Values come through a
 * getter function, and the program folder, hour, round-robin reset and default server number come
 * in with the context, so nothing here touches the database, the clock or the globals. Reader
 * applies the shared rules: texts are cut to a width, numbers that cannot be read become 0, and a
 * blank text or a 0 takes the default where one is given. loadKonfigurasi then handles the
 * settings that depend on each other.
 */
#include "app/settings_load.h"

namespace tavo {
namespace {

// A stored 0 cannot be told from a missing value: where a number has a default other than 0, "0"
// gives that default, as AUTOSINKRONDTK1 = "0" gives 60.
class Reader {
public:
    explicit Reader(const KonfigurasiGetter& get) : get_(get) {}

    // Cuts but does not trim, so leading spaces count towards the width.
    QString text(const QString& key, int width) const { return get_(key).left(width); }
    // Text or flag with a default for a blank value.
    QString text(const QString& key, int width, const QString& fallback) const {
        // The blank test follows the cut: " Y" read with width 1 becomes a single space, counts as
        // blank and gives the fallback.
        const QString v = text(key, width);
        return settingBlank(v) ? fallback : v;
    }
    long number(const QString& key, long fallback = 0) const {
        const long v = settingNumber(get_(key));
        return v == 0 ? fallback : v;
    }
    std::uint8_t byte(const QString& key, std::uint8_t fallback = 0) const {
        // Zero is tested after the reduction to 8 bits: "300" gives 44, while "256" becomes 0 and
        // gives the fallback.
        const std::uint8_t v = settingByte(get_(key));
        return v == 0 ? fallback : v;
    }
    // Keeps the full 64 bits, unlike number(); text that is not a number gives 0.
    long long decimal(const QString& key) const { return get_(key).trimmed().toLongLong(); }

private:
    // Held by reference, so the getter must outlive the Reader; in loadKonfigurasi both last for
    // the call.
    const KonfigurasiGetter& get_;
};

// For a value that was already read and whose raw form had to be copied first.
QString withDefault(const QString& v, const QString& fallback) { return settingBlank(v) ? fallback : v; }

}  // namespace

// The whole text must be a decimal number, spaces around it aside: " 12 " gives 12, "12abc" and a
// blank text give 0.
long settingNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    if (!ok) return 0;
    // Only the low 32 bits are kept, with their sign: "4294967297" gives 1 and "2147483648" gives
    // -2147483648.
    return static_cast<long>(static_cast<std::int32_t>(v));
}

// Keeps the low 8 bits, so "-1" gives 255.
std::uint8_t settingByte(const QString& text) { return static_cast<std::uint8_t>(settingNumber(text) & 0xFF); }

bool settingBlank(const QString& text) { return text.trimmed().isEmpty(); }

// Most lines stand alone, but some depend on order: the TMP_ copies come before the defaults of
// their originals, the channel choices are read before channel() rewrites them, and the language
// id is settled before the language file path is built.
KONFIGURASI_VALUES loadKonfigurasi(const KonfigurasiGetter& get, const KONFIGURASI_CONTEXT& ctx) {
    const Reader r(get);
    KONFIGURASI_VALUES v;

    v.ISI_PESAN_AUTO_REPLY_GLOBAL = r.text("ARGLOBAL", 1600);

    // The modem number is appended to the key, so modem 3 reads "QUOTA3". Slot 0 is not filled,
    // and the upper end must stay within the MODEM array.
    for (int n = 1; n <= glo::MAX_MODEM; ++n) {
        KONFIGURASI_MODEM& m = v.MODEM[n];
        const QString s = QString::number(n);
        m.MODEM_AUTO_SINKRON = r.text("AUTOSINKRON" + s, 1, QStringLiteral("Y"));
        m.MODEM_AUTO_SINKRON_X_DETIK = r.number("AUTOSINKRONDTK" + s, 60);
        m.MODEM_KIRIM_TUNDA_SMS = r.number("TUNDASMS" + s);
        m.MODEM_KIRIM_TUNDA_DETIK = r.number("TUNDADTK" + s);
        m.MODEM_OWNNUMBER = r.text("OWNNUM" + s, 15);
        m.MODEM_IMSI = r.text("IMSIMDM" + s, 40);
        m.QUOTA_MODEM = r.number("QUOTA" + s);
        m.COUNTER_QUOTA_MODEM = r.number("QCOUNTMDM" + s);
        m.FILTER_MODEM = r.text("FILMODEM" + s, 1, QStringLiteral("0"));
        m.MODEM_LIMIT_SEND_AKTIFKAN = r.text("MDMLMTAKTIF" + s, 1);
        m.MODEM_LIMIT_SEND_JUMLAH_SMS = r.number("MDMLMTSEND" + s);
        m.MODEM_LIMIT_SEND_TANGGAL1 = r.number("MDMLMTSENDTGL1" + s);
        m.MODEM_LIMIT_SEND_TANGGAL2 = r.number("MDMLMTSENDTGL2" + s);
        m.MODEM_LIMIT_SEND_JAM1 = r.number("MDMLMTSENDJAM1" + s);
        m.MODEM_LIMIT_SEND_JAM2 = r.number("MDMLMTSENDJAM2" + s);
        m.MODEM_LIMIT_COUNTER_SMS = r.number("MDMLMTCOUNT" + s);
    }

    v.PASSWORD_UNLOCK = r.text("PWDUNLOCK", 30);
    v.PASSWORD_HAPUS_SMS = r.text("PWDHPSSMS", 20);
    v.FLAG_PASSWORD_HAPUS_SMS = r.text("OPWDHPSSMS", 1, QStringLiteral("T"));
    v.DIALOG_DETIL_SMS_MASUK = r.text("DLGSMSMSK", 1, QStringLiteral("Y"));
    v.COUNTER_SINKRON_SMS_TIDAK_UTUH = r.byte("CSMSNOTLONG", 5);
    v.FLAG_SMS_MASUK_CONVERSATION = r.text("SMSCONV", 1, QStringLiteral("T"));
    v.DETIL_SMS_MASUK_FONT_BESAR = r.text("DETILSMSFONTBIG", 1, QStringLiteral("T"));

    v.FILTER_BROWSE_INBOX_HARI = r.number("RECFILTINBOX");
    v.FILTER_BROWSE_SENT_HARI = r.number("RECFILTSENT");

    v.FLAG_AUTO_RESPOND_TIME = r.text("AUTORESPTM", 1, QStringLiteral("S"));
    v.FLAG_AUTO_FORWARD_TIME = r.text("AUTOFWDTM", 1, QStringLiteral("S"));
    v.AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT = r.byte("ARBATASJAM", 1);
    v.AUTO_REPLY_FLAG_SKIP_IF_SENT = r.text("ARSKIPJAM", 1, QStringLiteral("T"));
    v.AUTO_RESPOND_BATASAN_JAM_SKIP_IF_SENT = r.byte("ARPBATASJAM", 1);
    v.AUTO_RESPOND_FLAG_SKIP_IF_SENT = r.text("ARPSKIPJAM", 1, QStringLiteral("T"));
    v.AUTO_FORWARD_BATASAN_JAM_SKIP_IF_SENT = r.byte("AFBATASJAM", 1);
    v.AUTO_FORWARD_FLAG_SKIP_IF_SENT = r.text("AFSKIPJAM", 1, QStringLiteral("T"));
    v.AKTIFKAN_AUTO_REPLY_GLOBAL = r.text("AKTARGLOBAL", 1, QStringLiteral("T"));
    v.AKTIFKAN_AUTO_REPLY_KONTAK = r.text("AKTARKONTAK", 1, QStringLiteral("T"));
    v.AKTIFKAN_AUTO_FORWARD_KONTAK = r.text("AKTAFKONTAK", 1, QStringLiteral("T"));
    v.AKTIFKAN_AUTO_FORWARD_GRUP = r.text("AKTAFGRUP", 1, QStringLiteral("T"));
    // No default here, unlike the switches above: a missing key leaves the text empty rather than
    // "T", and code that uses it has to expect that.
    v.AKTIFKAN_AUTO_FORWARD_GLOBAL = r.text("AKTAFGBL", 1);
    // The contact and group codes are read as 64-bit numbers; number() would cut large ones to 32
    // bits.
    v.AUTO_FORWARD_GLOBAL_KODE_KONTAK = r.decimal("AFKDKONTAK");
    v.AUTO_FORWARD_GLOBAL_KODE_GRUP = r.decimal("AFKDGRUP");
    v.AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP = r.text("AFGKNTGRP", 1);
    v.AUTO_FORWARD_HEADER = r.text("AFHEADER", 1);
    v.AUTO_FORWARD_GLOBAL_KONTAK_HARUS_TERDAFTAR = r.text("AFNMRHRSTDF", 1);
    v.AKTIFKAN_AUTO_RESPOND_FIXED = r.text("AKTARESPFX", 1, QStringLiteral("T"));
    v.ISI_PESAN_AUTO_RESPOND_GLOBAL = r.text("ARESPSNGLO", 1600);

    v.AUTO_FORWARD_MODEM_KIRIM = r.text("AFMDMKRMOTO", 5);
    v.AUTO_REPLY_MODEM_KIRIM = r.text("ARMDMKRMOTO", 5);
    v.AUTO_RESPOND_MODEM_KIRIM = r.text("ARSMDMKRMOTO", 5);
    // A blank or "Y" choice is the automatic choice by number prefix; the fixed channel is not read.
    const auto channel = [&](QString& choice, long& fixed, const char* fixedKey) {
        // The choice is changed in place. A blank ARMDMKRMOTO becomes "2" with 9901, whatever
        // ARMDMKE holds; a choice of "1" stays and takes the number from ARMDMKE, or 0 when that
        // is missing.
        if (settingBlank(choice) || choice == QLatin1String("Y")) {
            choice = QStringLiteral("2");
            fixed = 9901;
        } else {
            fixed = r.number(QLatin1String(fixedKey));
        }
    };
    channel(v.AUTO_FORWARD_MODEM_KIRIM, v.AUTO_FORWARD_MODEM_TERTENTU, "AFMDMKE");
    channel(v.AUTO_REPLY_MODEM_KIRIM, v.AUTO_REPLY_MODEM_TERTENTU, "ARMDMKE");
    channel(v.AUTO_RESPOND_MODEM_KIRIM, v.AUTO_RESPOND_MODEM_TERTENTU, "AREMDMKE");

    const QString suara = ctx.programPath + QStringLiteral("/Suara/");
    v.WAV_INBOX = r.text("WAVINBOX", 127, suara + QStringLiteral("Inbox.wav"));
    v.WAV_SENT = r.text("WAVSENT", 127, suara + QStringLiteral("Sent.wav"));
    // These two sounds have no setting of their own; they come from the program folder, while the
    // inbox and sent sounds can be replaced.
    v.WAV_ERROR = suara + QStringLiteral("error.wav");
    v.WAV_DETECT = suara + QStringLiteral("detect.wav");

    v.NOTIFIKASI_POPUP_SMS_MASUK = r.text("NOTISMSMASUK", 1, QStringLiteral("Y"));
    v.NOTIFIKASI_POPUP_SMS_KELUAR = r.text("NOTISMSKELUAR", 1, QStringLiteral("Y"));

    v.SIGNATURE = r.text("SIGNATURE", 254);
    v.SMS_INTERVAL = r.number("SMSINTV");
    v.TIMEOUT = r.number("TIMEOUT");
    v.VALIDITYPERIOD = r.text("VALPERIODE", 5);
    v.MASKING_JUMLAH_THREAD = r.number("MASKJUMTH", 3);
    v.TIMER_SMS_SEND_OUTBOX_AWAL = r.number("JWSENDOUTBOXAWL");
    v.TIMER_SMS_SEND_OUTBOX_AKHIR = r.number("JWSENDOUTBOXAKH");
    // Copied before the defaults below, so the TMP_ fields keep what was stored: with both keys
    // missing, TMP_TIMEOUT is 0 and TIMEOUT 15, TMP_VALIDITYPERIOD is empty and VALIDITYPERIOD
    // "1D".
    v.TMP_SMS_INTERVAL = v.SMS_INTERVAL;
    v.TMP_TIMEOUT = v.TIMEOUT;
    v.TMP_VALIDITYPERIOD = v.VALIDITYPERIOD;
    // Retries are not read from the settings; both values are fixed at 0.
    v.SMS_RETRY = 0;
    v.TMP_SMS_RETRY = 0;
    if (v.TIMEOUT == 0) v.TIMEOUT = 15;
    v.VALIDITYPERIOD = withDefault(v.VALIDITYPERIOD, QStringLiteral("1D"));

    v.KATA_KUNCI_SPAM_GLOBAL = r.text("SPAMGLO", 2048);
    v.AKTIFKAN_SMS_SPAM_GLOBAL = r.text("SPAMAKTF", 1, QStringLiteral("T"));
    v.AKTIFKAN_SMS_SPAM_KONTAK = r.text("SPAMAKTFKTK", 1, QStringLiteral("T"));

    v.PESAN_SMS_ULTAH = r.text("PESANSMSULTH", 1600);
    v.JAM_SMS_ULTAH1 = r.number("JAMSMSULTAH1");
    v.JAM_SMS_ULTAH2 = r.number("JAMSMSULTAH2");
    v.JAM_SMS_ULTAH3 = r.number("JAMSMSULTAH3");
    v.TANDA_TANGAN_ULTAH = r.text("TTDULTAH", 1, QStringLiteral("T"));
    v.ID_MODEM_ULTAH = r.number("MDMSMSULTH");

    v.PREFIX_NEGARA = r.text("PREFXNGR", 5, QStringLiteral("+62"));

    v.BAHASA = r.text("BAHASA", 25);
    v.ID_BAHASA = r.text("IDBAHASA", 2);
    // A blank language name replaces the id as well, even a stored one, so that name and id stay a
    // pair.
    if (settingBlank(v.BAHASA)) {
        v.BAHASA = glo::BAHASA_INDONESIA;
        v.ID_BAHASA = QStringLiteral("ID");
    }
    // Built from the id, not the name: with program folder /opt/x and id "ID" the path is
    // /opt/x/Lang/ID.dat.
    v.FILE_BAHASA = ctx.programPath + QStringLiteral("/Lang/") + v.ID_BAHASA + QStringLiteral(".dat");

    // Captions count from 1 to 10 in both the key and the array; a blank CAPFIELD3 gives "Field
    // 3".
    for (int k = 1; k <= 10; ++k)
        v.CAPTION_FIELD[k] = r.text(QStringLiteral("CAPFIELD%1").arg(k), 15, QStringLiteral("Field %1").arg(k));

    v.AKTIFKAN_FILTER_PREFIX = r.text("AKTFPREFIX", 1, QStringLiteral("T"));

    v.MASKING_USER = r.text("MASKUSER", 30);
    v.MASKING_PASSWORD = r.text("MASKPWD", 30);
    v.MASKING_PROVIDER = r.text("MASKPROV", 50);
    v.MASKING_PROVIDER_WEB_ADDRESS = r.text("MASKWEBADDR", 50);
    v.MASKING_ID_SENDER = r.text("MASKIDSEND", 20);
    v.MASKING_KONFIRMASI_PENGIRIMAN_SMS = r.text("MASKCONFIRM", 1, QStringLiteral("Y"));
    // Set rather than read, so each load starts again from "-1" whatever the balance was.
    v.MASKING_BALANCE_CREDIT = QStringLiteral("-1");

    v.FLAG_READ_SMS_MEMORY_ME = r.text("READSMSME", 1, QStringLiteral("T"));
    v.RUNAT_STARTUP = r.text("RUNATSTARTUP", 1, QStringLiteral("T"));
    // Taken from the context instead of the clock, so the same input gives the same result.
    v.JAM = static_cast<std::uint8_t>(ctx.hour);
    v.QUOTA_PILIHAN_DITUNDA = r.text("QSMSTUNDA", 1, QStringLiteral("J"));
    v.QUOTA_PILIHAN_DITUNDA_DETIK = r.number("QSMSTUNDADTK");
    v.FLAG_FILTER_PREFIX_LINTAS_OPERATOR = r.text("FPREFIXLINOP", 1, QStringLiteral("1"));

    v.REG_TANGGAL_BERLAKU_AWAL = r.number("REGTGLAWL");
    v.REG_TANGGAL_BERLAKU_AKHIR = r.number("REGTGLAKH");
    v.REG_JAM_BERLAKU_AWAL = r.number("REGJAMAWL");
    v.REG_JAM_BERLAKU_AKHIR = r.number("REGJAMAKH");
    v.REG_FORMAT_PENDAFTARAN = r.text("REGFORDAF", 50);
    v.REG_BALASAN_REG_DILUAR_INTERVAL_TANGGAL =
        r.text("REGSMSINTV", 1600, QStringLiteral("Maaf, fasilitas ini sudah berakhir."));
    // This key, REGSMSFORT, holds the reply to an invalid format; REGSMSFOR, one letter shorter,
    // holds the reply to a valid one.
    v.REG_BALASAN_REG_FORMAT_TIDAK_VALID = r.text(
        "REGSMSFORT", 1600, QStringLiteral("Maaf, Format REG yang anda kirimkan salah atau tidak komplit.\r\nREG GAGAL."));
    v.REG_BALASAN_REG_FORMAT_VALID = r.text("REGSMSFOR", 1600, QStringLiteral("Registrasi berhasil.\r\nTerima kasih."));
    v.REG_BALASAN_REG_GRUP_SALAH =
        r.text("REGSMSNOGRUP", 1600, QStringLiteral("Maaf, nama Grup tidak terdaftar.\r\nREG GAGAL."));
    v.REG_BALASAN_REG_KOTA_SALAH =
        r.text("REGSMSNOCITY", 1600, QStringLiteral("Maaf, nama Kota tidak terdaftar.\r\nREG GAGAL."));
    v.REG_AKTIFKAN = r.text("REGAKTIF", 1, QStringLiteral("T"));
    v.REG_AUTO_REPLY_DIJALANKAN = r.text("REGARJLN", 1, QStringLiteral("T"));
    v.REG_AUTO_FORWARD_DIJALANKAN = r.text("REGAFJLN", 1, QStringLiteral("T"));
    v.REG_AUTO_RESPOND_DIJALANKAN = r.text("REGAPJLN", 1, QStringLiteral("T"));
    // Does not pass through channel(): a blank choice becomes "1", and the fixed modem number is
    // read whatever the choice is.
    v.REG_MODEM_KIRIM = r.text("REGMDMKRM", 1, QStringLiteral("1"));
    v.REG_MODEM_TERTENTU = r.number("REGMDMKRMTER");
    v.REG_BATASAN_JAM_SKIP_IF_SENT = r.byte("REGBATASJAM", 1);
    v.REG_FLAG_SKIP_IF_SENT = r.text("REGSKIPJAM", 1, QStringLiteral("T"));
    v.UNREG_BALASAN_FORMAT_TIDAK_VALID = r.text("UREGFORMTV", 1600, QStringLiteral("UNREG GAGAL."));
    v.UNREG_BALASAN_FORMAT_VALID = r.text("UREGFORMV", 1600, QStringLiteral("UNREG BERHASIL."));
    v.UNREG_BALASAN_KONTAK_TIDAK_TERDAFTAR =
        r.text("UREGKONTDAF", 1600, QStringLiteral("Anda belum terdaftar di sistem."));
    v.UNREG_ID_GRUP = r.number("UREGIDGRUP");
    v.UNREG_PINDAHKAN_KE_GRUP = r.text("UREGMOVGRUP", 1, QStringLiteral("T"));
    v.UNREG_AUTO_REPLY_DIJALANKAN = r.text("UREGARJLN", 1, QStringLiteral("T"));
    v.UNREG_AUTO_FORWARD_DIJALANKAN = r.text("UREGAFJLN", 1, QStringLiteral("T"));

    // The Reader cuts only the stored value, so the default has to be cut to the same 20
    // characters here.
    v.TM_NOMOR_SERVER_KERBOSI = r.text("HPPXU1", 20, ctx.defaultServerNumber.left(20));

    // These keys carry no modem number and have no defaults, so missing ones give an empty text or
    // 0.
    v.TMP_MODEM_AUTO_SINKRON = r.text("TMPAUTOSINKRON", 1);
    v.TMP_MODEM_AUTO_SINKRON_X_DETIK = r.number("TMPAUTOSINKRONDTK");
    v.TMP_MODEM_KIRIM_TUNDA_DETIK = r.number("TMPTUNDASMS");
    v.TMP_MODEM_KIRIM_TUNDA_SMS = r.number("TMPTUNDADTK");
    v.TMP_MODEM_LIMIT_SEND_JUMLAH_SMS = r.number("TMPMDMLMTSEND");
    v.TMP_MODEM_LIMIT_SEND_TANGGAL1 = r.number("TMPMDMLMTSENDTGL1");
    v.TMP_MODEM_LIMIT_SEND_TANGGAL2 = r.number("TMPMDMLMTSENDTGL2");
    v.TMP_MODEM_LIMIT_SEND_JAM1 = r.number("TMPMDMLMTSENDJAM1");
    v.TMP_MODEM_LIMIT_SEND_JAM2 = r.number("TMPMDMLMTSENDJAM2");
    v.TMP_MODEM_LIMIT_SEND_AKTIFKAN = r.text("TMPMDMLMTAKTIF", 1);

    // A pending reset ignores the stored value; without one, a missing or zero value gives 2000 as
    // well.
    v.TIMER_ROUND_ROBIN = ctx.resetRoundRobin ? 2000 : r.number("ROUNDROBIN", 2000);
    return v;
}

// A key that is not in the hash gives an empty text and so counts as blank; an empty hash gives
// the complete set of defaults. The hash is used only during the call.
KONFIGURASI_VALUES loadKonfigurasi(const QHash<QString, QString>& values, const KONFIGURASI_CONTEXT& context) {
    return loadKonfigurasi([&values](const QString& key) { return values.value(key); }, context);
}

}  // namespace tavo
