#pragma once
// Scheduled-SMS rows: storing a schedule, queueing a due schedule's SMS with its
// history, the birthday mark of a contact, and templates.
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>

#include "database/sched_command.h"
#include "database/sched_description.h"
#include "database/sched_massal.h"
#include "database/sched_record.h"
#include "database/sched_row_builder.h"

namespace tavo {

// Stores a new schedule with a description in the user's language. 1 stored, 0 failed.
std::uint8_t INSERT_SENT_JADWAL(const QDate& tanggal, const QTime& jam, const QString& flagKirim, long idKontak,
                                const QString& namaKontak, long idGrup, const QString& namaGrup,
                                const QString& noHandphoneAwal, const QString& noHandphoneAkhir,
                                const QString& pesan, std::uint8_t flagFlash, long idHardware,
                                const QString& flagInterval, const QTime& jamKirim, std::uint8_t hariKirimMingguan,
                                long tglKirimBulanan, const QDate& tglMulai, const QString& strCommand);

// Fires a due schedule: queues its SMS in the outbox (staging table), records the firing
// in sent_jadwal_history, deletes a once-only schedule and starts its command.
void INSERT_SENT_JADWAL_QUEUE_SMS(qint64 idSentJadwal);

// Records now (the injected clock) as the schedule's last firing. false on failure (logged).
bool writeSentJadwalHistory(qint64 idSentJadwal);

// Marks the contact's birthday greeting as scheduled (kontak_ext.sms_ultah = "Y").
void INSERT_KONTAK_FLAG_ULTAH(long idKontak);

// Templates; 1 stored, 0 failed.
std::uint8_t INSERT_TEMPLATE(const QString& nama, const QString& pesan);
std::uint8_t UPDATE_TEMPLATE(long idTemplate, const QString& nama, const QString& pesan);

}  // namespace tavo
