/*
 * Turns the stored texts of the settings table into the program's globals through one table of
 * rules, built on first use and constant afterwards. loadSettings walks that table in its order,
 * while saveSetting and reloadSetting look up a single rule by key; both ways end in applyRule, so
 * conversions and defaults agree. A simple rule converts by the type of its target global, a
 * derived rule brings its own load and its own way back to text. Later reloads take paths and the
 * server number default from a mutex-guarded process context, so that has to be set before the
 * first save.
 */
#include "database/settings_table.h"

#include <mutex>
#include <optional>
#include <variant>

#include "common/glo.h"
#include "common/glo_masking.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/settings_store.h"

namespace tavo {
namespace {

using LongGlobal = std::atomic<long>;
using Target = std::variant<glo::Text*, glo::Flag*, LongGlobal*, std::atomic<long long>*,
                            glo::TextArray*, glo::LongArray*>;

// A rule is one of two sorts. A simple one has a target and may have a default; a derived one
// leaves target as a null glo::Text pointer and is run through load and current. applyRule and
// settingGlobalText tell them apart by whether those functions are set.
struct Rule {
    SettingRuleInfo info;
    // Points at a global the rule does not own. The pointer's type, not info.form, decides how the
    // stored text is converted.
    Target target;
    // Unset means a blank value stays blank. info.fallback cannot tell that from an empty default,
    // so applySimple asks this field.
    std::optional<QString> textFallback;
    long numberFallback = 0;
    // Runs after the global is set (slot 0 for keys that are not per modem).
    std::function<void(int slot)> after;
    // Derived rules: every key read, the load of them, and the global of each key as text.
    QStringList keys;
    // When set, it takes over from target completely, and the after hook is not run either.
    std::function<void(const SettingGetter&, const SettingsContext&)> load;
    std::function<QString(const QString& key)> current;
};

QString fullKey(const Rule& r, int slot) { return slot > 0 ? r.info.key + QString::number(slot) : r.info.key; }

// Asks the getter once, converts by target type, stores, then runs the hook. For array targets
// slot must be a real modem number, since it indexes them directly.
void applySimple(const Rule& r, const SettingGetter& get, int slot) {
    const QString stored = get(fullKey(r, slot));
    // The cut comes before the blank test, so a value that is blank within its width takes the
    // default: " Y" at width 1 is cut to " " and becomes the fallback.
    const auto text = [&] {
        QString v = stored.left(r.info.width);
        if (r.textFallback && settingBlank(v)) v = *r.textFallback;
        return v;
    };
    // A stored 0 cannot be told from a missing or unreadable number here. For AUTOSINKRONDTK both
    // "0" and "abc" give 60.
    const auto number = [&] {
        const long v = settingNumber(stored);
        return v == 0 ? r.numberFallback : v;
    };
    // One generic lambda serves the six target types. Record ids go through toLongLong directly,
    // because settingNumber would narrow them to 32 bits.
    std::visit(
        [&](auto* g) {
            using T = std::remove_pointer_t<decltype(g)>;
            if (!g) return;
            if constexpr (std::is_same_v<T, glo::Text>) g->set(text());
            else if constexpr (std::is_same_v<T, glo::Flag>) {
                // The default is tested after the cut to eight bits: for CSMSNOTLONG "256" becomes
                // 0 and so 5, while "257" gives 1.
                const std::uint8_t v = settingByte(stored);
                *g = v == 0 ? std::uint8_t(r.numberFallback) : v;
            } else if constexpr (std::is_same_v<T, LongGlobal>) *g = number();
            else if constexpr (std::is_same_v<T, std::atomic<long long>>) *g = stored.trimmed().toLongLong();
            else if constexpr (std::is_same_v<T, glo::TextArray>) (*g)[slot].set(text());
            else if constexpr (std::is_same_v<T, glo::LongArray>) (*g)[slot] = number();
        },
        r.target);
    // Must come last: the hooks read back the global that was just set.
    if (r.after) r.after(slot);
}

QString simpleText(const Rule& r, int slot) {
    return std::visit(
        [&](auto* g) -> QString {
            using T = std::remove_pointer_t<decltype(g)>;
            if (!g) return {};
            if constexpr (std::is_same_v<T, glo::Text>) return g->get();
            else if constexpr (std::is_same_v<T, glo::Flag>) return QString::number(g->load());
            else if constexpr (std::is_same_v<T, LongGlobal>) return QString::number(g->load());
            else if constexpr (std::is_same_v<T, std::atomic<long long>>) return QString::number(g->load());
            else if constexpr (std::is_same_v<T, glo::TextArray>) return (*g)[slot].get();
            else if constexpr (std::is_same_v<T, glo::LongArray>) return QString::number((*g)[slot].load());
            else return {};
        },
        r.target);
}

// --- Rule makers ---------------------------------------------------------------

Rule text(const char* key, int width, glo::Text& g, std::optional<QString> fallback = std::nullopt) {
    Rule r;
    r.info = {QString::fromLatin1(key), false, width == 1 ? SettingForm::Flag : SettingForm::Text, width,
              fallback.value_or(QString())};
    r.target = &g;
    // Moved only after info has copied the default through value_or.
    r.textFallback = std::move(fallback);
    return r;
}
Rule flag(const char* key, glo::Text& g, const char* fallback) {
    return text(key, 1, g, QString::fromLatin1(fallback));
}
Rule number(const char* key, LongGlobal& g, long fallback = 0, SettingForm form = SettingForm::Number) {
    Rule r;
    r.info = {QString::fromLatin1(key), false, form, 0, fallback ? QString::number(fallback) : QString()};
    r.target = &g;
    r.numberFallback = fallback;
    return r;
}
Rule day(const char* key, LongGlobal& g) { return number(key, g, 0, SettingForm::DayNumber); }
Rule timeOfDay(const char* key, LongGlobal& g) { return number(key, g, 0, SettingForm::TimeNumber); }
Rule byte(const char* key, glo::Flag& g, std::uint8_t fallback) {
    Rule r;
    r.info = {QString::fromLatin1(key), false, SettingForm::Byte, 0, QString::number(fallback)};
    r.target = &g;
    r.numberFallback = fallback;
    return r;
}
Rule decimal(const char* key, std::atomic<long long>& g) {
    Rule r;
    r.info = {QString::fromLatin1(key), false, SettingForm::Decimal, 0, {}};
    r.target = &g;
    return r;
}
Rule modemText(const char* key, int width, glo::TextArray& g, std::optional<QString> fallback = std::nullopt) {
    // PREFIX_NEGARA merely satisfies the reference parameter. The target is replaced before the
    // rule is returned, so per-modem rules do not write that global. modemNumber uses SMS_INTERVAL
    // in the same way.
    Rule r = text(key, width, glo::PREFIX_NEGARA, std::move(fallback));
    r.info.perModem = true;
    r.target = &g;
    return r;
}
Rule modemNumber(const char* key, glo::LongArray& g, long fallback = 0, SettingForm form = SettingForm::Number) {
    Rule r = number(key, glo::SMS_INTERVAL, fallback, form);
    r.info.perModem = true;
    r.target = &g;
    return r;
}
Rule derived(QStringList keys, std::function<void(const SettingGetter&, const SettingsContext&)> load,
             std::function<QString(const QString&)> current) {
    Rule r;
    r.info = {keys.value(0), false, SettingForm::Derived, 0, {}};
    r.keys = std::move(keys);
    r.load = std::move(load);
    r.current = std::move(current);
    return r;
}
Rule after(Rule r, std::function<void(int)> f) {
    r.after = std::move(f);
    return r;
}
// loadSettings passes such a rule over; saveSetting and reloadSetting still apply it.
Rule notAtStart(Rule r) {
    r.info.atStart = false;
    return r;
}

// A blank or "Y" channel choice is the automatic choice by number prefix; the fixed
// channel is not read then.
Rule channel(const char* choiceKey, const char* fixedKey, glo::Text& choice, LongGlobal& fixed) {
    const QString ck = QString::fromLatin1(choiceKey), fk = QString::fromLatin1(fixedKey);
    // Both keys lead to this one rule, so saving either of them reads the choice again and the two
    // globals stay consistent.
    return derived(
        {ck, fk},
        [ck, fk, &choice, &fixed](const SettingGetter& get, const SettingsContext&) {
            const QString c = get(ck).left(5);
            if (settingBlank(c) || c == QLatin1String("Y")) {
                // A stored "Y" therefore runs, and is shown by settingGlobalText, as "2". The
                // fixed channel is overwritten with 9901 so that an earlier choice does not
                // linger.
                choice.set(QStringLiteral("2"));
                fixed = 9901;
            } else {
                choice.set(c);
                fixed = settingNumber(get(fk));
            }
        },
        [ck, &choice, &fixed](const QString& k) { return k == ck ? choice.get() : QString::number(fixed.load()); });
}

Rule sound(const char* key, const char* file, glo::Text& g) {
    const QString k = QString::fromLatin1(key), f = QString::fromLatin1(file);
    return derived(
        {k},
        [k, f, &g](const SettingGetter& get, const SettingsContext& ctx) {
            const QString v = get(k).left(127);
            // For WAVINBOX a blank value becomes programPath + "/Suara/Inbox.wav". The path comes
            // from the context of the call, not from the time the table was built.
            g.set(settingBlank(v) ? ctx.programPath + QStringLiteral("/Suara/") + f : v);
        },
        [&g](const QString&) { return g.get(); });
}

// Built once, on the first call; C++ guarantees a single initialisation even with several threads.
// findRule hands out pointers into the vector, which stay valid because it is not changed
// afterwards. The order of the entries is the order in which loadSettings asks for keys, and
// per-modem rules that stand together are read as one group.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> table = [] {
        using namespace glo;
        std::vector<Rule> t;
        t.push_back(text("ARGLOBAL", 1600, ISI_PESAN_AUTO_REPLY_GLOBAL));

        // Per modem, "KEY1".."KEY16".
        t.push_back(modemText("AUTOSINKRON", 1, MODEM_AUTO_SINKRON, QStringLiteral("Y")));
        t.push_back(modemNumber("AUTOSINKRONDTK", MODEM_AUTO_SINKRON_X_DETIK, 60));
        // Per modem, TUNDASMS feeds the SMS global and TUNDADTK the seconds. The TMP pair further
        // down is keyed the other way round, so neither pair can be copied from the other.
        t.push_back(modemNumber("TUNDASMS", MODEM_KIRIM_TUNDA_SMS));
        t.push_back(modemNumber("TUNDADTK", MODEM_KIRIM_TUNDA_DETIK));
        t.push_back(modemText("OWNNUM", 15, MODEM_OWNNUMBER));
        t.push_back(modemText("IMSIMDM", 40, MODEM_IMSI));
        t.push_back(modemNumber("QUOTA", QUOTA_MODEM));
        t.push_back(modemNumber("QCOUNTMDM", COUNTER_QUOTA_MODEM));
        // A blank FILMODEM becomes "0" first, so the hook treats an unset modem like one stored as
        // "0" and sets its status text to OFF. Other roles leave FLAG_STATUSBAR_MODEM as it was.
        t.push_back(after(modemText("FILMODEM", 1, FILTER_MODEM, QStringLiteral("0")), [](int n) {
            const QString role = FILTER_MODEM[n].get();
            TMP_FILTER_MODEM[n].set(role);
            if (role == QLatin1String("0")) FLAG_STATUSBAR_MODEM[n].set(QStringLiteral("OFF"));
        }));
        t.push_back(modemText("MDMLMTAKTIF", 1, MODEM_LIMIT_SEND_AKTIFKAN));
        t.push_back(modemNumber("MDMLMTSEND", MODEM_LIMIT_SEND_JUMLAH_SMS));
        t.push_back(modemNumber("MDMLMTSENDTGL1", MODEM_LIMIT_SEND_TANGGAL1, 0, SettingForm::DayNumber));
        t.push_back(modemNumber("MDMLMTSENDTGL2", MODEM_LIMIT_SEND_TANGGAL2, 0, SettingForm::DayNumber));
        t.push_back(modemNumber("MDMLMTSENDJAM1", MODEM_LIMIT_SEND_JAM1, 0, SettingForm::TimeNumber));
        t.push_back(modemNumber("MDMLMTSENDJAM2", MODEM_LIMIT_SEND_JAM2, 0, SettingForm::TimeNumber));
        t.push_back(modemNumber("MDMLMTCOUNT", MODEM_LIMIT_COUNTER_SMS));

        t.push_back(text("PWDUNLOCK", 30, PASSWORD_UNLOCK));
        // The delete password is kept as its salted hash (about 90 characters).
        t.push_back(text("PWDHPSSMS", 200, PASSWORD_HAPUS_SMS));
        t.push_back(flag("OPWDHPSSMS", FLAG_PASSWORD_HAPUS_SMS, "T"));
        t.push_back(flag("DLGSMSMSK", DIALOG_DETIL_SMS_MASUK, "Y"));
        t.push_back(byte("CSMSNOTLONG", COUNTER_SINKRON_SMS_TIDAK_UTUH, 5));
        t.push_back(flag("SMSCONV", FLAG_SMS_MASUK_CONVERSATION, "T"));
        t.push_back(flag("DETILSMSFONTBIG", DETIL_SMS_MASUK_FONT_BESAR, "T"));
        // The load at start leaves the HEADER and FOOTER globals alone; they are filled through
        // reloadSetting or saveSetting.
        t.push_back(notAtStart(text("HEADER", 254, HEADER)));
        t.push_back(notAtStart(text("FOOTER", 254, FOOTER)));
        t.push_back(number("RECFILTINBOX", FILTER_BROWSE_INBOX_HARI));
        t.push_back(number("RECFILTSENT", FILTER_BROWSE_SENT_HARI));

        t.push_back(flag("AUTORESPTM", FLAG_AUTO_RESPOND_TIME, "S"));
        t.push_back(flag("AUTOFWDTM", FLAG_AUTO_FORWARD_TIME, "S"));
        t.push_back(byte("ARBATASJAM", AUTO_REPLY_BATASAN_JAM_SKIP_IF_SENT, 1));
        t.push_back(flag("ARSKIPJAM", AUTO_REPLY_FLAG_SKIP_IF_SENT, "T"));
        t.push_back(byte("ARPBATASJAM", AUTO_RESPOND_BATASAN_JAM_SKIP_IF_SENT, 1));
        t.push_back(flag("ARPSKIPJAM", AUTO_RESPOND_FLAG_SKIP_IF_SENT, "T"));
        t.push_back(byte("AFBATASJAM", AUTO_FORWARD_BATASAN_JAM_SKIP_IF_SENT, 1));
        t.push_back(flag("AFSKIPJAM", AUTO_FORWARD_FLAG_SKIP_IF_SENT, "T"));
        t.push_back(flag("AKTARGLOBAL", AKTIFKAN_AUTO_REPLY_GLOBAL, "T"));
        t.push_back(flag("AKTARKONTAK", AKTIFKAN_AUTO_REPLY_KONTAK, "T"));
        t.push_back(flag("AKTAFKONTAK", AKTIFKAN_AUTO_FORWARD_KONTAK, "T"));
        t.push_back(flag("AKTAFGRUP", AKTIFKAN_AUTO_FORWARD_GRUP, "T"));
        t.push_back(text("AKTAFGBL", 1, AKTIFKAN_AUTO_FORWARD_GLOBAL));
        t.push_back(decimal("AFKDKONTAK", AUTO_FORWARD_GLOBAL_KODE_KONTAK));
        t.push_back(decimal("AFKDGRUP", AUTO_FORWARD_GLOBAL_KODE_GRUP));
        t.push_back(text("AFGKNTGRP", 1, AUTO_FORWARD_GLOBAL_KONTAK_OR_GRUP));
        t.push_back(text("AFHEADER", 1, AUTO_FORWARD_HEADER));
        t.push_back(text("AFNMRHRSTDF", 1, AUTO_FORWARD_GLOBAL_KONTAK_HARUS_TERDAFTAR));
        t.push_back(flag("AKTARESPFX", AKTIFKAN_AUTO_RESPOND_FIXED, "T"));
        t.push_back(text("ARESPSNGLO", 1600, ISI_PESAN_AUTO_RESPOND_GLOBAL));
        t.push_back(channel("AFMDMKRMOTO", "AFMDMKE", AUTO_FORWARD_MODEM_KIRIM, AUTO_FORWARD_MODEM_TERTENTU));
        t.push_back(channel("ARMDMKRMOTO", "ARMDMKE", AUTO_REPLY_MODEM_KIRIM, AUTO_REPLY_MODEM_TERTENTU));
        t.push_back(channel("ARSMDMKRMOTO", "AREMDMKE", AUTO_RESPOND_MODEM_KIRIM, AUTO_RESPOND_MODEM_TERTENTU));

        t.push_back(sound("WAVINBOX", "Inbox.wav", WAV_INBOX));
        t.push_back(sound("WAVSENT", "Sent.wav", WAV_SENT));
        t.push_back(flag("NOTISMSMASUK", NOTIFIKASI_POPUP_SMS_MASUK, "Y"));
        t.push_back(flag("NOTISMSKELUAR", NOTIFIKASI_POPUP_SMS_KELUAR, "Y"));

        t.push_back(text("SIGNATURE", 254, SIGNATURE));
        // The stored values are kept beside the running ones (TMP_*), before the defaults.
        t.push_back(after(number("SMSINTV", SMS_INTERVAL), [](int) { TMP_SMS_INTERVAL = SMS_INTERVAL.load(); }));
        // Two globals come from one key: a stored 0 leaves TMP_TIMEOUT at 0 while TIMEOUT runs
        // with 15; a stored 40 gives 40 in both.
        t.push_back(derived(
            {QStringLiteral("TIMEOUT")},
            [](const SettingGetter& get, const SettingsContext&) {
                const long v = settingNumber(get(QStringLiteral("TIMEOUT")));
                TMP_TIMEOUT = v;
                TIMEOUT = v == 0 ? 15 : v;
            },
            [](const QString&) { return QString::number(TIMEOUT.load()); }));
        t.push_back(derived(
            {QStringLiteral("VALPERIODE")},
            [](const SettingGetter& get, const SettingsContext&) {
                const QString v = get(QStringLiteral("VALPERIODE")).left(5);
                // Set before the default is chosen, so a blank value stays visible here while
                // VALIDITYPERIOD runs with "1D".
                TMP_VALIDITYPERIOD.set(v);
                VALIDITYPERIOD.set(settingBlank(v) ? QStringLiteral("1D") : v);
            },
            [](const QString&) { return VALIDITYPERIOD.get(); }));
        t.push_back(number("MASKJUMTH", glom::MASKING_JUMLAH_THREAD, 3));
        t.push_back(number("JWSENDOUTBOXAWL", TIMER_SMS_SEND_OUTBOX_AWAL));
        t.push_back(number("JWSENDOUTBOXAKH", TIMER_SMS_SEND_OUTBOX_AKHIR));

        t.push_back(text("SPAMGLO", 2048, KATA_KUNCI_SPAM_GLOBAL));
        t.push_back(flag("SPAMAKTF", AKTIFKAN_SMS_SPAM_GLOBAL, "T"));
        t.push_back(flag("SPAMAKTFKTK", AKTIFKAN_SMS_SPAM_KONTAK, "T"));

        t.push_back(text("PESANSMSULTH", 1600, PESAN_SMS_ULTAH));
        t.push_back(timeOfDay("JAMSMSULTAH1", JAM_SMS_ULTAH1));
        t.push_back(timeOfDay("JAMSMSULTAH2", JAM_SMS_ULTAH2));
        t.push_back(timeOfDay("JAMSMSULTAH3", JAM_SMS_ULTAH3));
        t.push_back(flag("TTDULTAH", TANDA_TANGAN_ULTAH, "T"));
        t.push_back(number("MDMSMSULTH", ID_MODEM_ULTAH));

        t.push_back(text("PREFXNGR", 5, PREFIX_NEGARA, QStringLiteral("+62")));
        // A blank language is Indonesian with its id; the id names the language file.
        t.push_back(derived(
            {QStringLiteral("BAHASA"), QStringLiteral("IDBAHASA")},
            [](const SettingGetter& get, const SettingsContext& ctx) {
                QString bahasa = get(QStringLiteral("BAHASA")).left(25);
                QString id = get(QStringLiteral("IDBAHASA")).left(2);
                // With no language the stored id is dropped as well, so the two cannot disagree.
                // The file then becomes programPath + "/Lang/ID.dat".
                if (settingBlank(bahasa)) {
                    bahasa = BAHASA_INDONESIA;
                    id = QStringLiteral("ID");
                }
                BAHASA.set(bahasa);
                ID_BAHASA.set(id);
                FILE_BAHASA.set(ctx.programPath + QStringLiteral("/Lang/") + id + QStringLiteral(".dat"));
            },
            [](const QString& k) { return k == QLatin1String("BAHASA") ? BAHASA.get() : ID_BAHASA.get(); }));
        static const char* const captionKeys[] = {"CAPFIELD1", "CAPFIELD2", "CAPFIELD3", "CAPFIELD4", "CAPFIELD5",
                                                  "CAPFIELD6", "CAPFIELD7", "CAPFIELD8", "CAPFIELD9", "CAPFIELD10"};
        // Paired with captionKeys by index: k = 0 ties CAPFIELD1 to CAPTION_FIELD1 with the
        // default "Field 1". Both arrays need the same order and the ten entries the loop counts.
        glo::Text* captions[] = {&CAPTION_FIELD1, &CAPTION_FIELD2, &CAPTION_FIELD3, &CAPTION_FIELD4,
                                 &CAPTION_FIELD5, &CAPTION_FIELD6, &CAPTION_FIELD7, &CAPTION_FIELD8,
                                 &CAPTION_FIELD9, &CAPTION_FIELD10};
        for (int k = 0; k < 10; ++k)
            t.push_back(text(captionKeys[k], 15, *captions[k], QStringLiteral("Field %1").arg(k + 1)));
        t.push_back(flag("AKTFPREFIX", AKTIFKAN_FILTER_PREFIX, "T"));

        t.push_back(text("MASKUSER", 30, glom::MASKING_USER));
        t.push_back(text("MASKPWD", 30, glom::MASKING_PASSWORD));
        t.push_back(text("MASKPROV", 50, glom::MASKING_PROVIDER));
        t.push_back(text("MASKWEBADDR", 50, glom::MASKING_PROVIDER_WEB_ADDRESS));
        t.push_back(text("MASKIDSEND", 20, glom::MASKING_ID_SENDER));
        t.push_back(flag("MASKCONFIRM", glom::MASKING_KONFIRMASI_PENGIRIMAN_SMS, "Y"));

        t.push_back(flag("READSMSME", FLAG_READ_SMS_MEMORY_ME, "T"));
        t.push_back(flag("RUNATSTARTUP", RUNAT_STARTUP, "T"));
        t.push_back(flag("QSMSTUNDA", QUOTA_PILIHAN_DITUNDA, "J"));
        t.push_back(number("QSMSTUNDADTK", QUOTA_PILIHAN_DITUNDA_DETIK));
        t.push_back(flag("FPREFIXLINOP", FLAG_FILTER_PREFIX_LINTAS_OPERATOR, "1"));

        t.push_back(day("REGTGLAWL", REG_TANGGAL_BERLAKU_AWAL));
        t.push_back(day("REGTGLAKH", REG_TANGGAL_BERLAKU_AKHIR));
        t.push_back(timeOfDay("REGJAMAWL", REG_JAM_BERLAKU_AWAL));
        t.push_back(timeOfDay("REGJAMAKH", REG_JAM_BERLAKU_AKHIR));
        t.push_back(text("REGFORDAF", 50, REG_FORMAT_PENDAFTARAN));
        t.push_back(text("REGSMSINTV", 1600, REG_BALASAN_REG_DILUAR_INTERVAL_TANGGAL,
                         QStringLiteral("Maaf, fasilitas ini sudah berakhir.")));
        t.push_back(text("REGSMSFORT", 1600, REG_BALASAN_REG_FORMAT_TIDAK_VALID,
                         QStringLiteral("Maaf, Format REG yang anda kirimkan salah atau tidak komplit.\r\nREG GAGAL.")));
        t.push_back(text("REGSMSFOR", 1600, REG_BALASAN_REG_FORMAT_VALID,
                         QStringLiteral("Registrasi berhasil.\r\nTerima kasih.")));
        t.push_back(text("REGSMSNOGRUP", 1600, REG_BALASAN_REG_GRUP_SALAH,
                         QStringLiteral("Maaf, nama Grup tidak terdaftar.\r\nREG GAGAL.")));
        t.push_back(text("REGSMSNOCITY", 1600, REG_BALASAN_REG_KOTA_SALAH,
                         QStringLiteral("Maaf, nama Kota tidak terdaftar.\r\nREG GAGAL.")));
        t.push_back(flag("REGAKTIF", REG_AKTIFKAN, "T"));
        t.push_back(flag("REGARJLN", REG_AUTO_REPLY_DIJALANKAN, "T"));
        t.push_back(flag("REGAFJLN", REG_AUTO_FORWARD_DIJALANKAN, "T"));
        t.push_back(flag("REGAPJLN", REG_AUTO_RESPOND_DIJALANKAN, "T"));
        t.push_back(flag("REGMDMKRM", REG_MODEM_KIRIM, "1"));
        t.push_back(number("REGMDMKRMTER", REG_MODEM_TERTENTU));
        t.push_back(byte("REGBATASJAM", REG_BATASAN_JAM_SKIP_IF_SENT, 1));
        t.push_back(flag("REGSKIPJAM", REG_FLAG_SKIP_IF_SENT, "T"));
        t.push_back(text("UREGFORMTV", 1600, UNREG_BALASAN_FORMAT_TIDAK_VALID, QStringLiteral("UNREG GAGAL.")));
        t.push_back(text("UREGFORMV", 1600, UNREG_BALASAN_FORMAT_VALID, QStringLiteral("UNREG BERHASIL.")));
        t.push_back(text("UREGKONTDAF", 1600, UNREG_BALASAN_KONTAK_TIDAK_TERDAFTAR,
                         QStringLiteral("Anda belum terdaftar di sistem.")));
        t.push_back(number("UREGIDGRUP", UNREG_ID_GRUP));
        t.push_back(flag("UREGMOVGRUP", UNREG_PINDAHKAN_KE_GRUP, "T"));
        t.push_back(flag("UREGARJLN", UNREG_AUTO_REPLY_DIJALANKAN, "T"));
        t.push_back(flag("UREGAFJLN", UNREG_AUTO_FORWARD_DIJALANKAN, "T"));

        // The customer server number; blank takes the installation's.
        t.push_back(derived(
            {QStringLiteral("HPPXU1")},
            [](const SettingGetter& get, const SettingsContext& ctx) {
                const QString v = get(QStringLiteral("HPPXU1")).left(20);
                TM_NOMOR_SERVER_KERBOSI.set(settingBlank(v) ? ctx.defaultServerNumber.left(20) : v);
            },
            [](const QString&) { return TM_NOMOR_SERVER_KERBOSI.get(); }));

        // The several-modems form: pause seconds under "TMPTUNDASMS", SMS count under "TMPTUNDADTK".
        t.push_back(text("TMPAUTOSINKRON", 1, TMP_MODEM_AUTO_SINKRON));
        t.push_back(number("TMPAUTOSINKRONDTK", TMP_MODEM_AUTO_SINKRON_X_DETIK));
        t.push_back(number("TMPTUNDASMS", TMP_MODEM_KIRIM_TUNDA_DETIK));
        t.push_back(number("TMPTUNDADTK", TMP_MODEM_KIRIM_TUNDA_SMS));
        t.push_back(number("TMPMDMLMTSEND", TMP_MODEM_LIMIT_SEND_JUMLAH_SMS));
        t.push_back(day("TMPMDMLMTSENDTGL1", TMP_MODEM_LIMIT_SEND_TANGGAL1));
        t.push_back(day("TMPMDMLMTSENDTGL2", TMP_MODEM_LIMIT_SEND_TANGGAL2));
        t.push_back(timeOfDay("TMPMDMLMTSENDJAM1", TMP_MODEM_LIMIT_SEND_JAM1));
        t.push_back(timeOfDay("TMPMDMLMTSENDJAM2", TMP_MODEM_LIMIT_SEND_JAM2));
        t.push_back(text("TMPMDMLMTAKTIF", 1, TMP_MODEM_LIMIT_SEND_AKTIFKAN));

        // 2000 for 0, and always when started with a reset switch (the key is not read then).
        t.push_back(derived(
            {QStringLiteral("ROUNDROBIN")},
            [](const SettingGetter& get, const SettingsContext& ctx) {
                // While the context carries resetRoundRobin, a save of this key also runs as 2000,
                // though the store keeps the new value for a later start.
                const long v = ctx.resetRoundRobin ? 0 : settingNumber(get(QStringLiteral("ROUNDROBIN")));
                TIMER_ROUND_ROBIN = v == 0 ? 2000 : v;
            },
            [](const QString&) { return QString::number(TIMER_ROUND_ROBIN.load()); }));

        // Simple rules get their own key as the single entry of keys, which lets findRule search
        // the rules that are not per modem in one way. For a per-modem rule the entry is the bare
        // name and takes no part in the search.
        for (Rule& r : t) {
            if (r.keys.isEmpty()) r.keys = {r.info.key};
            r.info.enciphered = isProtectedSettingKey(r.info.key);
        }
        return t;
    }();
    return table;
}

// The rule of key and the modem slot for a per-modem key (0 otherwise).
const Rule* findRule(const QString& key, int* slot) {
    *slot = 0;
    // Exact names go first, so a fixed key such as CAPFIELD1 is settled before a name is split
    // into stem and modem number.
    for (const Rule& r : rules())
        if (!r.info.perModem && r.keys.contains(key)) return &r;
    for (const Rule& r : rules()) {
        if (!r.info.perModem || !key.startsWith(r.info.key)) continue;
        // A shared stem is no match by itself: "AUTOSINKRONDTK4" starts with AUTOSINKRON, but the
        // rest "DTK4" is not a number, so the search goes on to AUTOSINKRONDTK and slot 4.
        const QString rest = key.mid(r.info.key.size());
        bool ok = false;
        const int n = rest.toInt(&ok);
        // Only the plain spelling of a modem number counts. toInt would accept "+3" or "03", which
        // name other rows than "3", so the text is compared with the number written back.
        if (ok && !rest.startsWith('0') && glo::isModem(n) && rest == QString::number(n)) {
            *slot = n;
            return &r;
        }
    }
    return nullptr;
}

// The one place where start, save and reload meet. Derived rules ignore slot, as none of them is
// per modem.
void applyRule(const Rule& r, int slot, const SettingGetter& get, const SettingsContext& ctx) {
    if (r.load) r.load(get, ctx);
    else applySimple(r, get, slot);
}

std::mutex contextMutex;
std::optional<SettingsContext> processContext;

}  // namespace

// Parsed at 64 bits and then wrapped to 32, so the result is the same where long is wider:
// "4294967297" gives 1 and "2147483648" gives -2147483648. Text that is not a whole number, such
// as "12.5", gives 0, as does a number beyond 64 bits.
long settingNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    if (!ok) return 0;
    return static_cast<long>(static_cast<std::int32_t>(v));
}

// "300" gives 44, "256" gives 0 and "-1" gives 255.
std::uint8_t settingByte(const QString& text) { return static_cast<std::uint8_t>(settingNumber(text) & 0xFF); }

bool settingBlank(const QString& text) { return text.trimmed().isEmpty(); }

void setSettingsContext(const SettingsContext& context) {
    std::lock_guard lock(contextMutex);
    processContext = context;
}

// Returns a copy, so the caller works on it without the lock. Before the context is set, the copy
// has just the program path, with hour 0, no reset and an empty server number.
SettingsContext settingsContext() {
    std::lock_guard lock(contextMutex);
    if (processContext) return *processContext;
    SettingsContext c;
    c.programPath = glo::PROGRAM_PATH.get();
    return c;
}

// A simple rule gives one entry, and a per-modem rule also just one, under its bare name. A
// derived rule gives one entry per key, so BAHASA and IDBAHASA are both listed.
std::vector<SettingRuleInfo> settingRules() {
    std::vector<SettingRuleInfo> v;
    for (const Rule& r : rules()) {
        if (r.info.form != SettingForm::Derived) {
            v.push_back(r.info);
            continue;
        }
        for (const QString& k : r.keys) {
            SettingRuleInfo i = r.info;
            i.key = k;
            i.enciphered = isProtectedSettingKey(k);
            v.push_back(i);
        }
    }
    return v;
}

// Goes through the rules in table order. The per-modem group is asked as AUTOSINKRON1,
// AUTOSINKRONDTK1 and so on to MDMLMTCOUNT1, then AUTOSINKRON2, which completes one modem before
// the next. An empty text from get leads to the key's default, or to blank or 0 where it has none.
void loadSettings(const SettingGetter& get, const SettingsContext& ctx) {
    const std::vector<Rule>& t = rules();
    for (std::size_t i = 0; i < t.size();) {
        if (!t[i].info.perModem) {
            if (t[i].info.atStart) applyRule(t[i], 0, get, ctx);
            ++i;
            continue;
        }
        // A run of per-modem keys is read modem by modem.
        std::size_t end = i;
        while (end < t.size() && t[end].info.perModem) ++end;
        for (int n = 1; n <= glo::MAX_MODEM; ++n)
            for (std::size_t k = i; k < end; ++k) applyRule(t[k], n, get, ctx);
        i = end;
    }
    // Values without a key.
    glo::WAV_ERROR.set(ctx.programPath + QStringLiteral("/Suara/error.wav"));
    glo::WAV_DETECT.set(ctx.programPath + QStringLiteral("/Suara/detect.wav"));
    glom::MASKING_BALANCE_CREDIT.set(QStringLiteral("-1"));
    glo::SMS_RETRY = 0;
    glo::TMP_SMS_RETRY = 0;
    glo::JAM = static_cast<std::uint8_t>(ctx.hour);
}

// Writes first and reads back, so the global gets the value after the store's cut and the rule's
// default: saving "" under PREFXNGR runs as "+62". A failed write returns before the global is
// touched.
bool saveSetting(const QString& key, const QString& value) {
    if (!UPDATE_KONFIGURASI_TAVO(key, value)) return false;
    reloadSetting(key);
    return true;
}

// A key without a rule is passed over silently. A key with no row reads as "" and so takes its
// default. For a derived rule the other key it depends on may be read again too.
void reloadSetting(const QString& key) {
    int slot = 0;
    if (const Rule* r = findRule(key, &slot))
        applyRule(*r, slot, [](const QString& k) { return GET_KONFIGURASI_TAVO(k); }, settingsContext());
}

// Shows what the program runs with, after cuts and defaults, which can differ from the stored
// text. An empty result may also come from a global that is itself empty; isSettingKey tells the
// two apart.
QString settingGlobalText(const QString& key) {
    int slot = 0;
    const Rule* r = findRule(key, &slot);
    if (!r) return {};
    return r->current ? r->current(key) : simpleText(*r, slot);
}

bool isSettingKey(const QString& key) {
    int slot = 0;
    return findRule(key, &slot) != nullptr;
}

}  // namespace tavo
