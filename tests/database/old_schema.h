/*
 * Supplies the SQL that builds a small old database, which the upgrade tests run one statement at
 * a time. The order counts: tables come first, then the triggers that need them, then the rows.
 * Because the triggers exist by then, inserting sent row 3 also puts ('sent', 3, 'N') into
 * buffer_table. The inserts name no columns, so their values must match the create statements
 * above them in number and order.
 */
#pragma once
// A database as an old installation left it: latin1 tables, decimal ids, two-digit
// channel ids, missing columns and tables, the old triggers of sent and sent_jadwal,
// settings without a key, and the old operator_gsm table.
#include <QStringList>

namespace tavo::test {

// Returns the statements in the order they must run, for a database without these tables; there is
// no "if not exists", so a second run fails at the first one. The upgrade tests expect values
// taken from these rows, so change both together. For example, the time of outbox row 5 begins its
// later outbox_ref. The doubled PREFXNGR row is possible because konfigurasi_tavo has no key here,
// and prefix 62811 may stand twice because the key of prefix_area includes the area. With
// decimal(2,0) a channel id can go no higher than 99.
inline QStringList oldSchemaStatements() {
    // Closes each create table statement, and its leading space separates it from the bracket
    // before it. Adjacent literals join before the + is applied, so one opts at the end serves the
    // whole statement; a table added without it would take the server's or database's defaults.
    // The fresh database is created with utf8mb4, so latin1 is one of the differences between the
    // two starting points. The triggers and inserts take no such ending.
    const QString opts = QStringLiteral(" engine=innodb default charset=latin1");
    return {
        "create table inbox (id_inbox decimal(10,0) not null default '0', tanggal datetime default null, "
        "no_handphone varchar(20) default null, smsc varchar(20) default null, pesan_sms varchar(1600) default null, "
        "str_tanggal varchar(40) default null, id_hardware decimal(2,0) default null, primary key (id_inbox))" + opts,
        "create table sent (id_sent decimal(10,0) not null default '0', tanggal datetime default null, "
        "no_handphone varchar(20) default null, pesan_sms varchar(1600) default null, "
        "id_hardware decimal(2,0) default null, primary key (id_sent))" + opts,
        "create table outbox (id_outbox decimal(10,0) not null default '0', tanggal datetime default null, "
        "no_handphone varchar(20) default null, pesan_sms varchar(1600) default null, "
        "id_hardware decimal(2,0) default null, primary key (id_outbox))" + opts,
        "create table draft (id_draft decimal(10,0) not null default '0', tanggal datetime default null, "
        "no_handphone varchar(20) default null, pesan_sms varchar(1600) default null, "
        "flag_flash_sms decimal(1,0) default null, id_hardware decimal(2,0) default null, primary key (id_draft))" + opts,
        "create table detil_folder_sms (id_detil_folder_sms bigint(10) not null auto_increment, "
        "pesan_sms varchar(1600) default null, id_hardware decimal(2,0) default null, "
        "primary key (id_detil_folder_sms))" + opts,
        "create table kontak (id_kontak decimal(8,0) not null, nama_kontak varchar(40) default null, "
        "alamat_kontak varchar(40) default null, id_kota decimal(5,0) default null, tgl_lahir date default null, "
        "no_handphone varchar(20) default null, keterangan varchar(254) default null, "
        "rec_timestamp datetime default null, primary key (id_kontak), key inama_kontak (nama_kontak))" + opts,
        "create table grup (id_grup decimal(3,0) not null default 0, alias varchar(6) default null, "
        "nama_grup varchar(40) default null, keterangan varchar(254) default null, rec_timestamp datetime default null, "
        "primary key (id_grup), key inama_grup (nama_grup))" + opts,
        "create table kontak_grup (id_kontak decimal(8,0) not null default 0, id_grup decimal(3,0) not null default 0, "
        "primary key (id_kontak, id_grup), key iid_grup (id_grup))" + opts,
        "create table kontak_auto_reply (id_kontak decimal(8,0) not null, pesan_sms varchar(1600) default null, "
        "flag_flash_sms decimal(1,0) default null, primary key (id_kontak))" + opts,
        "create table kontak_auto_forward (id_kontak decimal(8,0) not null, id_kontak_forward decimal(8,0) default null, "
        "id_grup_forward decimal(3,0) default null, primary key (id_kontak))" + opts,
        "create table kontak_auto_forward_grup (id_grup decimal(3,0) not null, id_kontak_forward decimal(8,0) default "
        "null, id_grup_forward decimal(3,0) default null, primary key (id_grup))" + opts,
        "create table kota (id_kota decimal(5,0) not null, nama_kota varchar(30) default null, primary key (id_kota), "
        "key inama_kota (nama_kota))" + opts,
        "create table propinsi (id_propinsi decimal(3,0) not null, nama_propinsi varchar(50) default null, "
        "primary key (id_propinsi), key inama_propinsi (nama_propinsi))" + opts,
        "create table area (id_area decimal(5,0) not null, nama_area varchar(50) default null, primary key (id_area), "
        "key inama_area (nama_area))" + opts,
        "create table prefix_area (id_area decimal(5,0) not null, prefix_nomor varchar(12) not null, "
        "id_operator_sim decimal(5,0) default null, primary key (id_area, prefix_nomor))" + opts,
        "create table blacklist_nomor (no_handphone varchar(20) not null, primary key (no_handphone))" + opts,
        "create table sent_jadwal (id_sent_jadwal decimal(10,0) not null default '0', tanggal datetime default null, "
        "flag_kirim varchar(6) default null, keterangan_flag_kirim varchar(40) default null, "
        "id_kontak decimal(8,0) default null, id_grup decimal(3,0) default null, no_handphone_awal varchar(20) default "
        "null, no_handphone_akhir varchar(20) default null, pesan_sms varchar(1600) default null, "
        "flag_flash_sms decimal(1,0) default null, flag_terkirim decimal(5,0) default null, "
        "id_hardware decimal(2,0) default null, primary key (id_sent_jadwal))" + opts,
        "create table template (id_template decimal(10,0) not null default '0', nama_template varchar(40) default null, "
        "pesan_sms varchar(1600) default null, primary key (id_template))" + opts,
        "create table auto_respond (id_auto_respond decimal(5,0) not null default '0', kata_kunci varchar(51) default "
        "null, balasan varchar(1600) default null, flag_auto_reply varchar(1) default null, flag_auto_forward "
        "varchar(1) default null, flag_signature varchar(1) default null, primary key (id_auto_respond), "
        "key ikata_kunci (kata_kunci))" + opts,
        "create table auto_respond_balas_grup (id_auto_respond decimal(5,0) not null default '0', "
        "kode_grup decimal(3,0) not null default 0, primary key (id_auto_respond, kode_grup), "
        "key ikode_grup (kode_grup))" + opts,
        "create table konfigurasi_tavo (id_config varchar(20) default null, id_value varchar(254) not null default '')" +
            opts,
        "create table buffer_table (nama_table varchar(21) not null, id bigint(10) not null, flag_record varchar(1) "
        "default null, primary key (nama_table, id))" + opts,
        "create table `operator` (mobile_country_code varchar(6) not null default '', nama_operator varchar(40) default "
        "null, primary key (mobile_country_code), key inama_operator (nama_operator))" + opts,
        "create table operator_gsm (id_operator decimal(5,0) not null, nama varchar(40), primary key (id_operator))" + opts,
        "create trigger ai_sent after insert on sent for each row insert ignore into buffer_table values ('sent', "
        "new.id_sent, 'N')",
        "create trigger au_sent after update on sent for each row insert ignore into buffer_table values ('sent', "
        "new.id_sent, 'U')",
        "create trigger ad_sent_jadwal after delete on sent_jadwal for each row delete from buffer_table where "
        "nama_table = 'sent_jadwal' and id = old.id_sent_jadwal",
        // rows the upgrade fills or keeps
        "insert into outbox values (5, '2013-04-05 06:07:08', '+62811', 'lama', 1)",
        "insert into sent values (3, '2013-01-01 10:00:00', '+62812', 'terkirim', 2)",
        "insert into inbox values (7, '2013-01-02 11:00:00', '+62813', '+62816', 'masuk', '13/01/02', 1)",
        "insert into kontak values (1, 'Ani', 'Jl. Mawar', 1, '1990-05-01', '+62813', '', '2013-01-01 00:00:00')",
        "insert into grup values (1, 'G1', 'Keluarga', '', '2013-01-01 00:00:00'), (2, 'G2', 'Kantor', '', null)",
        "insert into kontak_grup values (1, 1), (1, 2)",
        "insert into auto_respond values (1, ' info ', 'balasan', 'T', 'T', 'T'), (2, 'harga', 'murah', 'T', 'T', 'T')",
        "insert into sent_jadwal values (4, '2013-05-06 07:00:00', 'kontak', 'Ani', 1, null, '', '', 'halo', 0, 0, 1)",
        "insert into konfigurasi_tavo values ('PREFXNGR', '+62'), ('PREFXNGR', '+62'), ('SHUTDOWNNORMAL', '1')",
        "insert into `operator` values ('51010', 'Telkomsel'), ('51011', 'XL'), ('51089', 'THREE')",
        "insert into prefix_area values (1, '62811', 7), (2, '62811', 8)",
    };
}

}  // namespace tavo::test
