#pragma once
// Contacts and groups: the contact form, a group's members, deleting a group's contacts,
// the province, city and salutation editors and the birthday-recipients list. Every
// window opens on the GUI thread; a call from another thread is passed to it.
#include <QString>
#include <cstdint>

class QWidget;

namespace tavo {

// Library lifetime: once per process. INIT puts the windows into the window table.
void POLWEN_INIT();
void POLWEN_KILL();

// Window codes.
inline constexpr std::uint8_t KODE_HAPUS_KONTAK_GRUP = 60;
inline constexpr std::uint8_t KODE_UPDATE_KOTA = 61;
inline constexpr std::uint8_t KODE_UPDATE_PROPINSI = 62;
inline constexpr std::uint8_t KODE_UPDATE_SAPAAN = 63;
inline constexpr std::uint8_t KODE_BROWSE_ULTAH = 106;

// "Data Kontak", modal: request "1" new, "2" change, "4" delete the contact with id idKontak.
// Returns when the form closes.
void UPDATE_KONTAK(const QString& idKontak, const QString& request);
// "Daftar Kontak ": the members of one group; several can be open at once.
void GRUP_KONTAK(const QString& idGrup, const QString& namaGrup);
// Deletes every contact of the group with a progress window (window code 60).
void HAPUS_KONTAK_GRUP(const QString& idGrup, const QString& namaGrup);
// The reference list editors (window codes 62, 61, 63); an open one is raised.
void UPDATE_PROPINSI();
void UPDATE_KOTA();
void UPDATE_SAPAAN();
// The birthday-SMS recipients (window code 106).
void BROWSE_ULTAH();
// Opens and closes at once; nothing uses it.
void MAIN_CONTACT_GRUP();

namespace polwen {
// The tick of the windows' exit-flag check and of the progress windows (1000 ms; shorter in tests).
void setTickMs(int ms);
int tickMs();
}  // namespace polwen

}  // namespace tavo
