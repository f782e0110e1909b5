/*
 * Holds the database schema as data and turns it into SQL text; nothing here talks to the server.
 * tables() builds one constant list on first use, each entry joining a table's columns with its
 * key clauses, and find() looks up an entry by name. createTableSql and columnSql render from the
 * same entry, so a newly created table and a later column change agree. The list order is the
 * creation order that tableNames() hands out, so a table must stand before one whose foreign key
 * refers to it.
 */
#include "database/schema_tables.h"

#include <vector>

namespace tavo::schema {
namespace {

// One column as SQL: def is pasted unchanged after the quoted name, so it must hold the type and
// all attributes in an order the server accepts. Only the pointers are kept, so both texts must
// outlive the list, as string literals do.
struct Column {
    const char* name;
    const char* def;
};

// keys holds complete clauses, such as a primary key, an index or a foreign key, which are written
// after the columns. The column names in them are plain text that nothing here checks against
// columns, so renaming a column means editing both.
struct Table {
    const char* name;
    bool base;  // shipped with older installations; new installations get it from here
    std::vector<Column> columns;
    std::vector<const char*> keys;
};

// Result-table columns of the wide and narrow shapes.
std::vector<Column> dummyColumns(bool wide) {
    static const char* names[] = {"rcol1",  "rcol2",  "rcol3",  "rcol4",  "rcol5",  "rcol6",  "rcol7",  "rcol8",
                                  "rcol9",  "rcol10", "rcol11", "rcol12", "rcol13", "rcol14", "rcol15", "rcol16",
                                  "rcol17", "rcol18", "rcol19", "rcol20", "rcol21", "rcol22", "rcol23", "rcol24",
                                  "rcol25", "rcol26", "rcol27", "rcol28", "rcol29", "rcol30"};
    std::vector<Column> cols;
    for (int i = 1; i <= 30; ++i) {
        const char* def;
        // rcol1 is not null because it serves as the primary key. In the wide shape, rcol2 to
        // rcol5 at 1600 characters of up to four bytes take 25600 bytes of MySQL's 65535-byte row
        // limit, which bounds further widening. From rcol11 on, types differ too: rcol20 is
        // decimal when wide but varchar(100) when narrow, while rcol30 is varchar(100) when wide
        // and varchar(254) when narrow.
        if (i == 1) def = "decimal(15,4) not null";
        else if (i <= 5) def = wide ? "varchar(1600) default null" : "varchar(100) default null";
        else if (i <= 8) def = "decimal(15,4) default null";
        else if (i == 9) def = "date default null";
        else if (i == 10) def = "datetime default null";
        else if (wide) def = (i >= 15 && i <= 26) ? "decimal(15,4) default null" : "varchar(100) default null";
        else def = i == 30 ? "varchar(254) default null" : "varchar(100) default null";
        cols.push_back({names[i - 1], def});
    }
    return cols;
}

// The first call builds the list, and C++ makes other threads wait for that initialisation. The
// list is const afterwards, so the pointers find() returns stay valid while the program runs.
const std::vector<Table>& tables() {
    static const std::vector<Table> all = [] {
        std::vector<Table> t;
        t.push_back({"inbox", true,
                     {{"id_inbox", "bigint(10) not null auto_increment"},
                      {"tanggal", "datetime default null"},
                      {"no_handphone", "varchar(20) default null"},
                      {"smsc", "varchar(20) default null"},
                      {"pesan_sms", "varchar(1600) default null"},
                      {"str_tanggal", "varchar(40) default null"},
                      {"ikon", "varchar(1) default null"},
                      {"id_hardware", "decimal(5,0) null default null"},
                      {"isread", "decimal(1,0) default null"},
                      {"c6clock", "decimal(10,0) default null"}},
                     {"primary key (`id_inbox`)"}});
        // outbox_ref has the same type here and in outbox and is indexed in both, so a message can
        // be looked up by it on either side. Neither index is unique: null and repeated values are
        // accepted.
        t.push_back({"sent", true,
                     {{"id_sent", "bigint(10) not null auto_increment"},
                      {"tanggal", "datetime default null"},
                      {"no_handphone", "varchar(20) default null"},
                      {"pesan_sms", "varchar(1600) default null"},
                      {"ikon", "varchar(1) default null"},
                      {"id_hardware", "decimal(5,0) null default null"},
                      {"referensi", "varchar(100) null default null"},
                      {"tanggal_delivered", "datetime null default null"},
                      {"provider", "varchar(2) default null"},
                      {"errorcode_delivered", "decimal(6,0) default null"},
                      {"outbox_ref", "varchar(20) null default null"}},
                     {"primary key (`id_sent`)",
                      "key `ireferensi_tanggal_delivered` (`referensi`,`tanggal_delivered`)",
                      "key `ioutbox_ref` (`outbox_ref`)"}});
        // The staging table holds an outbox row as it is queued (without its reference).
        const std::vector<Column> queuedSms = {{"id_outbox", "bigint(10) not null auto_increment"},
                                               {"tanggal", "datetime default null"},
                                               {"no_handphone", "varchar(20) default null"},
                                               {"pesan_sms", "varchar(1600) default null"},
                                               {"prioritas", "decimal(1,0) default null"},
                                               {"counter_kirim", "decimal(2,0) default 0"},
                                               {"time_limit", "datetime default null"},
                                               {"ikon", "varchar(1) default null"},
                                               {"id_referensi", "decimal(10,0) default null"},
                                               {"flag_referensi", "varchar(1) default null"},
                                               {"id_hardware", "decimal(5,0) null default null"},
                                               {"flag_flash", "varchar(1) default null"}};
        // Works on a copy, so queuedSms stays without the extra column for outbox_2insert below. A
        // column added to queuedSms itself reaches both tables.
        std::vector<Column> outbox = queuedSms;
        outbox.push_back({"outbox_ref", "varchar(20) null default null"});
        // iid_hardware_prioritas suits fetching the next message of one id_hardware: where the
        // server honours desc in an index, entries run from the highest prioritas down and, within
        // one value, from the lowest id_outbox up.
        t.push_back({"outbox", true, outbox,
                     {"primary key (`id_outbox`)", "key `iprioritas_id_outbox` (`prioritas`,`id_outbox`)",
                      "key `ioutbox_ref` (`outbox_ref`)",
                      "key `iid_hardware_prioritas` (`id_hardware`,`prioritas` desc,`id_outbox`)",
                      "key `iid_hardware_no_handphone` (`id_hardware`,`no_handphone`)"}});
        t.push_back({"outbox_2insert", false, queuedSms, {"primary key (`id_outbox`)"}});
        // No auto_increment here: the writer supplies the id, and the primary key refuses the same
        // id a second time.
        t.push_back({"outbox_2delete", false, {{"id_outbox", "bigint(10) not null"}}, {"primary key (`id_outbox`)"}});
        // flag_flash_sms is decimal(1,0) here, while outbox has flag_flash as varchar(1), so a
        // copy between the two must map the name and convert the value.
        t.push_back({"draft", true,
                     {{"id_draft", "bigint(10) not null auto_increment"},
                      {"tanggal", "datetime default null"},
                      {"no_handphone", "varchar(20) default null"},
                      {"pesan_sms", "varchar(1600) default null"},
                      {"flag_flash_sms", "decimal(1,0) default null"},
                      {"ikon", "varchar(1) default null"},
                      {"id_hardware", "decimal(5,0) null default null"}},
                     {"primary key (`id_draft`)"}});
        // spam, blacklist and trash share one shape; trash ids are given by the writer.
        auto held = [&t](const char* name, const char* id, const char* pk, const char* idDef) {
            // id and pk are separate strings, so pk must name the same column that id does, or the
            // server rejects the statement.
            t.push_back({name, false,
                         {{id, idDef},
                          {"tanggal", "datetime default null"},
                          {"no_handphone", "varchar(20) default null"},
                          {"pesan_sms", "varchar(1600) default null"},
                          {"id_hardware", "decimal(5,0) null default null"}},
                         {pk, "key `itanggal` (`tanggal`)", "key `ino_handphone` (`no_handphone`)",
                          "key `iid_hardware` (`id_hardware`)"}});
        };
        held("spam", "id_spam", "primary key (`id_spam`)", "bigint(10) not null auto_increment");
        held("blacklist", "id_blacklist", "primary key (`id_blacklist`)", "bigint(10) not null auto_increment");
        // Without auto_increment, an insert that omits id_trash gets 0, and a second such row
        // collides on the primary key.
        held("trash", "id_trash", "primary key (`id_trash`)", "bigint(10) not null default 0");
        t.push_back({"detil_folder_sms", true,
                     {{"id_detil_folder_sms", "bigint(10) not null auto_increment"},
                      {"pesan_sms", "varchar(1600) default null"},
                      {"id_hardware", "decimal(5,0) null default null"}},
                     {"primary key (`id_detil_folder_sms`)"}});
        t.push_back({"log_program", false,
                     {{"id_log", "bigint(10) not null auto_increment"},
                      {"tanggal", "datetime default null"},
                      {"deskripsi_log", "varchar(1024) default null"},
                      {"id_hardware", "decimal(5,0) default null"}},
                     {"primary key (`id_log`)", "key `itanggal` (`tanggal`)", "key `iid_hardware` (`id_hardware`)"}});
        // One id_hardware may have several periods, told apart by tanggal_awal; two with the same
        // start are refused. limit_sms and terkirim become 0 when an insert leaves them out.
        t.push_back({"seting_limit_sms_outbox", false,
                     {{"id_hardware", "decimal(5,0) not null"},
                      {"tanggal_awal", "datetime not null"},
                      {"tanggal_akhir", "datetime default null"},
                      {"limit_sms", "decimal(10,0) default '0'"},
                      {"terkirim", "decimal(10,0) default '0'"}},
                     {"primary key (`id_hardware`,`tanggal_awal`)"}});
        {
            // The iflag_nomor_aktif key names a column that is appended only further down. This
            // works because no SQL is made from k before all its columns are in. id_kontak is a
            // decimal, which MySQL does not allow to be auto_increment, so the writer supplies the
            // id, at most 99999999.
            Table k{"kontak", true,
                    {{"id_kontak", "decimal(8,0) not null"},
                     {"nama_kontak", "varchar(40) default null"},
                     {"alamat_kontak", "varchar(100) default null"},
                     {"kodepos", "varchar(5) default null"},
                     {"id_kota", "decimal(5,0) default null"},
                     {"id_propinsi", "decimal(3,0) default null"},
                     {"tgl_lahir", "date default null"},
                     {"no_handphone", "varchar(20) default null"},
                     {"agama", "varchar(15) default null"},
                     {"sapaan", "varchar(15) default null"},
                     {"jk", "varchar(1) default null"}},
                    {"primary key (`id_kontak`)", "key `inama_kontak` (`nama_kontak`)",
                     "key `iid_propinsi` (`id_propinsi`)", "key `itgl_lahir` (`tgl_lahir`)",
                     "key `iflag_nomor_aktif` (`flag_nomor_aktif`)", "key `ino_handphone` (`no_handphone`)"}};
            for (const char* f : {"field1", "field2", "field3", "field4", "field5", "field6", "field7", "field8",
                                  "field9", "field10"})
                k.columns.push_back({f, "varchar(100) default null"});
            // Defaults to an empty string yet allows null, and SQL keeps the two apart: a test for
            // an empty string does not find the null rows.
            k.columns.push_back({"flag_nomor_aktif", "varchar(1) null default ''"});
            k.columns.push_back({"tanggal_terkirim_sms", "date null default null"});
            k.columns.push_back({"blacklist_sms", "varchar(1) null default null"});
            k.columns.push_back({"keterangan", "varchar(254) default null"});
            k.columns.push_back({"rec_timestamp", "datetime default null"});
            k.columns.push_back({"ikon", "varchar(1) default null"});
            t.push_back(k);
        }
        // kontak must already exist with the same id_kontak type, decimal(8,0), or the server
        // refuses the foreign key. Deleting a contact removes its row here; changing the id of a
        // contact that has a row here is refused.
        t.push_back({"kontak_ext", false,
                     {{"id_kontak", "decimal(8,0) not null"}, {"sms_ultah", "varchar(1) default null"}},
                     {"primary key (`id_kontak`)",
                      "constraint `frg_kontak_ext` foreign key (`id_kontak`) references `kontak` (`id_kontak`) "
                      "on delete cascade on update no action"}});
        t.push_back({"grup", true,
                     {{"id_grup", "decimal(8,0) not null default 0"},
                      {"alias", "varchar(6) default null"},
                      {"nama_grup", "varchar(40) default null"},
                      {"jum_kontak", "decimal(10,0) null default null"},
                      {"keterangan", "varchar(254) default null"},
                      {"rec_timestamp", "datetime default null"},
                      {"ikon", "varchar(1) default null"}},
                     {"primary key (`id_grup`)", "key `inama_grup` (`nama_grup`)"}});
        // The pair as primary key puts a contact in a group at most once. That key leads with
        // id_kontak and so does not help a search by group alone, which is what iid_grup is for.
        t.push_back({"kontak_grup", true,
                     {{"id_kontak", "decimal(8,0) not null default 0"},
                      {"id_grup", "decimal(8,0) not null default 0"}},
                     {"primary key (`id_kontak`,`id_grup`)", "key `iid_grup` (`id_grup`)"}});
        t.push_back({"kontak_auto_reply", true,
                     {{"id_kontak", "decimal(8,0) not null"},
                      {"pesan_sms", "varchar(1600) default null"},
                      {"flag_flash_sms", "decimal(1,0) default null"}},
                     {"primary key (`id_kontak`)"}});
        // id_kontak alone is the key, so a contact has at most one row, with room for one contact
        // and one group to forward to. kontak_auto_forward_grup is keyed the same way by group.
        t.push_back({"kontak_auto_forward", true,
                     {{"id_kontak", "decimal(8,0) not null"},
                      {"id_kontak_forward", "decimal(8,0) default null"},
                      {"id_grup_forward", "decimal(8,0) null default null"},
                      {"fwd_nama_grup", "varchar(1) default null"}},
                     {"primary key (`id_kontak`)"}});
        t.push_back({"kontak_auto_forward_grup", true,
                     {{"id_grup", "decimal(8,0) not null"},
                      {"id_kontak_forward", "decimal(8,0) default null"},
                      {"id_grup_forward", "decimal(8,0) null default null"}},
                     {"primary key (`id_grup`)"}});
        // id_kota here and id_propinsi in the next table have the types kontak uses for them, but
        // no foreign key enforces the link. Widening either id means changing kontak as well.
        t.push_back({"kota", true,
                     {{"id_kota", "decimal(5,0) not null"}, {"nama_kota", "varchar(50) default null"}},
                     {"primary key (`id_kota`)", "key `inama_kota` (`nama_kota`)"}});
        t.push_back({"propinsi", true,
                     {{"id_propinsi", "decimal(3,0) not null"}, {"nama_propinsi", "varchar(50) default null"}},
                     {"primary key (`id_propinsi`)", "key `inama_propinsi` (`nama_propinsi`)"}});
        t.push_back({"area", true,
                     {{"id_area", "decimal(5,0) not null"}, {"nama_area", "varchar(50) default null"}},
                     {"primary key (`id_area`)", "key `inama_area` (`nama_area`)"}});
        t.push_back({"sapaan", false,
                     {{"id_sapaan", "bigint(10) not null auto_increment"}, {"deskripsi", "varchar(15) not null"}},
                     {"primary key (`id_sapaan`)", "key `ideskripsi` (`deskripsi`)"}});
        t.push_back({"operator", false,
                     {{"mobile_country_code", "varchar(6) not null default ''"},
                      {"nama_operator", "varchar(40) default null"},
                      {"ussd_cek_pulsa", "varchar(10) null default null"},
                      {"nama_operator_singkat", "varchar(4) null default null"}},
                     {"primary key (`mobile_country_code`)", "key `inama_operator` (`nama_operator`)"}});
        // The prefix is text, so a leading zero counts: 0812 and 812 are two rows.
        // mobile_country_code matches the type of operator's primary key but may be null and has
        // no foreign key.
        t.push_back({"prefix_area", true,
                     {{"prefix_nomor", "varchar(12) not null"}, {"mobile_country_code", "varchar(6) null default null"}},
                     {"primary key (`prefix_nomor`)"}});
        t.push_back({"blacklist_nomor", true, {{"no_handphone", "varchar(20) not null"}},
                     {"primary key (`no_handphone`)"}});
        // Which columns matter depends on flag_interval. By the column comments, H goes with
        // jam_berakhir and detik_interval, M with hari_kirim_mingguan and B with
        // tgl_kirim_bulanan; all of these may be null. The comments are part of def, so they reach
        // the server through createTableSql and columnSql alike.
        t.push_back(
            {"sent_jadwal", true,
             {{"id_sent_jadwal", "bigint(10) not null auto_increment"},
              {"tanggal", "datetime default null"},
              {"flag_kirim", "varchar(6) default null"},
              {"keterangan_flag_kirim", "varchar(100) default null"},
              {"id_kontak", "decimal(8,0) default null"},
              {"id_grup", "decimal(8,0) null default null"},
              {"no_handphone_awal", "varchar(20) default null"},
              {"no_handphone_akhir", "varchar(20) default null"},
              {"pesan_sms", "varchar(1600) default null"},
              {"flag_flash_sms", "decimal(1,0) default null"},
              {"flag_terkirim", "decimal(5,0) default null"},
              {"flag_kirim_sms", "varchar(1) null default null"},
              {"ikon", "varchar(1) default null"},
              {"id_hardware", "decimal(5,0) null default null"},
              {"flag_interval", "varchar(1) null default null comment 'T=tanggal-jam; H=harian; M=mingguan; B=bulanan'"},
              {"jam_kirim", "time null default null comment 'jam kirim harian, mingguan, bulanan'"},
              {"jam_berakhir", "time null default null comment 'untuk Harian'"},
              {"detik_interval", "decimal(10,0) null default null comment 'Pengulangan dalam detik, untuk Harian'"},
              {"hari_kirim_mingguan", "decimal(1,0) null default null comment '1=senin;2=selasa;....7=minggu'"},
              {"tgl_kirim_bulanan", "decimal(2,0) null default null comment 'tanggal 1 s/d 31'"},
              {"tgl_mulai", "date null default null"},
              {"str_command", "varchar(255) null default null"}},
             {"primary key (`id_sent_jadwal`)"}});
        // id_sent_jadwal alone is the key, so a schedule has at most one row and one time here: a
        // later firing has to replace the earlier one. No foreign key removes the row when its
        // schedule is deleted.
        t.push_back({"sent_jadwal_history", false,
                     {{"id_sent_jadwal", "bigint(10) not null"}, {"tanggal", "datetime null default null"}},
                     {"primary key (`id_sent_jadwal`)"}});
        t.push_back({"template", true,
                     {{"id_template", "bigint(10) not null"},
                      {"nama_template", "varchar(40) default null"},
                      {"pesan_sms", "varchar(1600) default null"}},
                     {"primary key (`id_template`)"}});
        // kata_kunci is indexed at full length: 254 characters of up to four bytes make 1016
        // bytes. That exceeds the 767-byte limit of InnoDB's older row formats but fits the 3072
        // bytes of DYNAMIC. kata_kunci_like, at up to 4096 bytes, would not fit either.
        t.push_back({"auto_respond", false,
                     {{"id_auto_respond", "decimal(5,0) not null default '0'"},
                      {"kata_kunci", "varchar(254) default null"},
                      {"kata_kunci_like", "varchar(1024) null default null"},
                      {"balasan", "varchar(1600) default null"},
                      {"flag_auto_reply", "varchar(1) default null"},
                      {"flag_auto_forward", "varchar(1) default null"},
                      {"flag_signature", "varchar(1) default null"},
                      {"flag_kata_kunci_persis", "varchar(1) default null"},
                      {"flag_balas", "varchar(1) default null"},
                      {"flag_mengandung_and_or", "varchar(1) null default null"},
                      {"level_prioritas", "varchar(1) null default null"}},
                     {"primary key (`id_auto_respond`)", "key `ikata_kunci` (`kata_kunci`)",
                      "key `ilevel_prioritas` (`level_prioritas`)"}});
        t.push_back({"auto_respond_balas_kontak", false,
                     {{"id_auto_respond", "decimal(5,0) not null default '0'"},
                      {"kode_kontak", "decimal(8,0) not null default 0"}},
                     {"primary key (`id_auto_respond`,`kode_kontak`)", "key `ikode_kontak` (`kode_kontak`)"}});
        t.push_back({"auto_respond_balas_grup", false,
                     {{"id_auto_respond", "decimal(5,0) not null default '0'"},
                      {"kode_grup", "decimal(8,0) not null default 0"}},
                     {"primary key (`id_auto_respond`,`kode_grup`)", "key `ikode_grup` (`kode_grup`)"}});
        t.push_back({"spam_seting", false,
                     {{"id_spam_seting", "bigint(10) not null auto_increment"},
                      {"no_handphone", "varchar(20) not null default '0'"},
                      {"kata_kunci", "varchar(2048) default null"}},
                     {"primary key (`id_spam_seting`)", "key `ino_handphone` (`no_handphone`)"}});
        // All four columns form the key, and datetime without a fraction keeps whole seconds. The
        // same two numbers and flag twice within one second are therefore a duplicate; one second
        // later they make a new row.
        t.push_back({"custom_af_history", false,
                     {{"no_handphone_pengirim", "varchar(20) not null"},
                      {"no_handphone_di_konten", "varchar(20) not null"},
                      {"flag_open", "varchar(1) not null"},
                      {"tanggal_jam", "datetime not null"}},
                     {"primary key (`no_handphone_pengirim`,`no_handphone_di_konten`,`flag_open`,`tanggal_jam`)",
                      "key `ino_handphone_di_konten` (`no_handphone_di_konten`,`flag_open`,`tanggal_jam`)"}});
        // One value per id_config. The collation in TABLE_OPTIONS ignores case, so two ids that
        // differ only in case collide.
        t.push_back({"konfigurasi_tavo", true,
                     {{"id_config", "varchar(20) not null"}, {"id_value", "varchar(1600) not null default ''"}},
                     {"primary key (`id_config`)"}});
        // flag_record is part of the key, so one id of a table can be noted under several flags at
        // the same time, but only once under each.
        t.push_back({"buffer_table", false,
                     {{"nama_table", "varchar(21) not null"},
                      {"id", "bigint(10) not null"},
                      {"flag_record", "varchar(1) not null"}},
                     {"primary key (`nama_table`,`id`,`flag_record`)",
                      "key `inama_table_flag_record` (`nama_table`,`flag_record`)"}});
        // name is a char pointer, so a plain != would compare addresses; std::string compares the
        // text. Only zdummy5 gets the narrow shape. rcol1 is the primary key, so whoever fills
        // these tables must give each row a different value there.
        for (const char* name : {"zdummy2", "zdummy3", "zdummy4", "zdummy5", "zdummy6", "zdummy7", "zdummy8", "zdummys"})
            t.push_back({name, false, dummyColumns(std::string(name) != "zdummy5"), {"primary key (`rcol1`)"}});
        return t;
    }();
    return all;
}

// Matches the exact name, case included, so Inbox is not found. The callers turn null into an
// empty string or false.
const Table* find(const QString& name) {
    for (const Table& t : tables())
        if (name == QLatin1String(t.name)) return &t;
    return nullptr;
}

}  // namespace

// For blacklist_nomor the result is create table blacklist_nomor (no_handphone varchar(20) not
// null, primary key (no_handphone)) plus TABLE_OPTIONS, with names in backquotes. There is no if
// not exists, so the server rejects it for a table that is already there. An unknown name gives an
// empty string, which callers must not execute.
QString createTableSql(const QString& table) {
    const Table* t = find(table);
    if (!t) return {};
    QStringList parts;
    for (const Column& c : t->columns)
        parts << QStringLiteral("`%1` %2").arg(QLatin1String(c.name), QLatin1String(c.def));
    for (const char* k : t->keys) parts << QLatin1String(k);
    return QStringLiteral("create table `%1` (%2)").arg(table, parts.join(QStringLiteral(", "))) + TABLE_OPTIONS;
}

// For kontak_ext and sms_ultah this gives sms_ultah varchar(1) default null, with the name in
// backquotes, ready to follow add column or modify column. Key clauses are not included, so a step
// that adds an indexed column must add the index separately.
QString columnSql(const QString& table, const QString& column) {
    const Table* t = find(table);
    if (!t) return {};
    for (const Column& c : t->columns)
        if (column == QLatin1String(c.name))
            return QStringLiteral("`%1` %2").arg(QLatin1String(c.name), QLatin1String(c.def));
    return {};
}

// Keeps the order of the push_back calls in tables(); createCurrentSchema relies on it to have
// kontak before kontak_ext.
QStringList tableNames() {
    QStringList names;
    for (const Table& t : tables()) names << QLatin1String(t.name);
    return names;
}

// An unknown table gives false, just like a known one that is not base: inbox is true, spam is
// false.
bool isBaseTable(const QString& table) {
    const Table* t = find(table);
    return t && t->base;
}

}  // namespace tavo::schema
