#pragma once
// Names and numbers by id or number, and the upkeep of group member counts and of
// the contacts' number status.
#include <QString>

namespace tavo {

QString GET_NAMA_KONTAK_ID(long idKontak);
QString GET_NAMA_GRUP_ID(long idGrup);
QString GET_NO_HANDPHONE_KONTAK(long idKontak);
QString GET_NAMA_KOTA(long idKota);
QString GET_NAMA_PROPINSI(long idPropinsi);
// Name of the contact with exactly this (stored) number; "" when none.
QString GET_NAMA_KONTAK(const QString& number);
long GET_ID_KONTAK(const QString& number);

// Recounts the members of every group and queues an update feed row for every group.
void UPDATE_JUMLAH_KONTAK_GRUP();
// Evaluates flag_nomor_aktif of the contacts not evaluated yet from the sent rows.
void UPDATE_STATUS_NOMOR_AKTIF();
// Runs UPDATE_STATUS_NOMOR_AKTIF on a thread of its own.
void START_UPDATE_STATUS_NOMOR_AKTIF();
// Waits for the thread START_UPDATE_STATUS_NOMOR_AKTIF began (it ends on the exit flag).
void JOIN_UPDATE_STATUS_NOMOR_AKTIF();

}  // namespace tavo
