#pragma once
// The scheduled-SMS editor's save: its state becomes one row of sent_jadwal with a
// description in the user's language, written by one insert or one update.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace tavo {

// The columns the editor writes, in the statements' order.
struct SentJadwalRowValues {
    QDateTime tanggal;  // once-only: date and time; invalid (NULL) for the other kinds
    QString flagKirim;  // "kontak", "grup", "massal"
    QString keterangan;
    qint64 idKontak = 0;
    qint64 idGrup = 0;
    QString noHandphoneAwal;
    QString noHandphoneAkhir;
    QString pesan;
    int flagFlash = 0;
    qint64 flagTerkirim = 0;
    long idHardware = 0;
    QString flagInterval;  // "T", "H", "M", "B"
    QTime jamKirim;
    QTime jamBerakhir;
    qint64 detikInterval = 0;
    int hariKirimMingguan = 0;  // 0..7, 1 Monday .. 7 Sunday
    int tglKirimBulanan = 0;    // 0..31
    QDate tglMulai;
    QString strCommand;
    QString flagKirimSms{QStringLiteral("Y")};  // "Y" send, "T" only run the command
};

// What the editor holds when the user saves.
struct SentJadwalEditorState {
    SentJadwalRowValues loaded;  // the row as loaded (a new row: zeros and empty texts)
    QString flagInterval;        // chosen kind: "T", "H", "M", "B"
    // once page
    QDate onceDate;
    QTime onceTime;
    // daily page (end time and repeat are written for every kind)
    QTime jamKirimHarian;
    QDate tglMulaiHarian;
    QTime jamBerakhir{23, 59, 59};
    qint64 detikInterval = 0;
    // weekly page: the day as shown ("Senin" or "Monday" ...)
    QTime jamKirimMingguan;
    QDate tglMulaiMingguan;
    QString strHari;
    // monthly page
    QTime jamKirimBulanan;
    QDate tglMulaiBulanan;
    int tglKirimBulanan = 0;
    // recipients: "K" contact, "G" group, "M" number range
    QString optKirim;
    qint64 kontakId = 0;
    QString kontakNama;
    QString kontakNoHandphone;
    qint64 grupId = 0;
    QString grupNama;
    QString noHandphoneAwal;  // range fields of the editor
    QString noHandphoneAkhir;
    // message and options
    QString pesan;
    bool flash = false;
    long idHardware = 0;
    QString strCommand;
    bool kirimSms = true;
};

// Weekday number of a day text in either language, 0 when it is neither.
int hariFromText(const QString& text);

// Builds the row. Returns false with a message in *refusal (in the given language) when the
// state cannot be saved: a weekly schedule without a weekday, a refused number range.
bool buildSentJadwalRow(const SentJadwalEditorState& state, bool english, SentJadwalRowValues* row,
                        QString* refusal);
// The description the builder writes (already cut to 100 characters).
QString builderDescription(const SentJadwalRowValues& row, const QString& recipientText, const QString& strHari,
                           bool english);

// Writes the row; on failure the driver's message is logged and shown, and false returned.
bool insertSentJadwalRow(const SentJadwalRowValues& row, qint64* newId = nullptr);
bool updateSentJadwalRow(qint64 idSentJadwal, const SentJadwalRowValues& row);

}  // namespace tavo
