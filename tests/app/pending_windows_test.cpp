#include <gtest/gtest.h>

#include <QApplication>
#include <map>

#include "app/program.h"
#include "app/windows/pending_windows.h"
#include "utility/library_registry.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// The window codes the main window's commands use, each with its window.
TEST(AppPendingWindows, EveryCommandWindowHasItsCodeAndAStandInSaysSo) {
    // The libraries register their real windows when they start; stand-ins cover the rest.
    clearLibraryRegistrations();
    registerProgramLibraries();
    initRegisteredLibraries();
    registerPendingWindows();
    const std::map<int, const char*> codes = {
        {1, "IMPORT_KONTAK_WIZARD"}, {11, "KONFIGURASI"}, {12, "SETING_AUTO_REPLY"}, {13, "SETING_AUTO_FORWARD"},
        {18, "MSG_DELETE_ALL"}, {19, "SETING_AUTO_RESPOND"}, {25, "SETING_SMS_SPAM"}, {27, "WIZARD_KONEKSI_MODEM"},
        {33, "TM_JORB_SANEK_LAPORAN_STOK"}, {39, "KONFIGURASI_MODEM"}, {43, "SETING_PREFIX"}, {61, "UPDATE_KOTA"},
        {62, "UPDATE_PROPINSI"}, {63, "UPDATE_SAPAAN"}, {96, "EXPORT_WIZARD"}, {97, "STATUS_MODEM_BROADCAST_16"},
        {98, "ABOUT_PROGRAM"}, {101, "MOVE_SMS_OUTBOX_MODEM"}, {102, "IMPORT_SMS_WIZARD"},
        {105, "COPY_MOVE_GRUP_KONTAK"}, {106, "BROWSE_ULTAH"}, {114, "CETAK_INBOX"}, {115, "CETAK_SENT"},
        {118, "CETAK_KONTAK"}, {120, "BACKUP"}, {122, "KONFIGURASI_AKUN_MASKING"}, {127, "CETAK_SPAM"},
        {132, "SETING_REG"}, {134, "RESTORE_BACKUP"}, {138, "SETING_DATABASE_EKSTERNAL_VORSKAN_PELDIN"},
        {139, "SETING_TM_AF_SERVER"}, {142, "DELETE_SMS_OUTBOX_MODEM"}};
    for (const auto& [code, name] : codes) {
        // Looking up both ways also catches two names sharing a code: KONFIGURASI must give 11,
        // and 11 must give KONFIGURASI back.
        EXPECT_EQ(windowCode(QLatin1String(name)), code) << name;
        EXPECT_EQ(windowName(std::uint8_t(code)), QLatin1String(name)) << code;
    }

    // Nothing but the message runs behind a stand-in: no window, no registry row.
    int shown = 0;
    setHeadlessMessageAnswerer([&](const QString& caption, const QString& message, const QString&) {
        EXPECT_EQ(caption, QStringLiteral("Tavo-SMS"));
        EXPECT_TRUE(message.endsWith(QStringLiteral("Fitur ini belum tersedia."))) << qPrintable(message);
        ++shown;
        return 1;
    });
    int pending = 0;
    for (const WindowTableRow& row : windowTable()) {
        // Rows with a real window are left out, as opening one would do more than show a message.
        if (!row.pending) continue;
        ++pending;
        EXPECT_FALSE(openWindow(row.name, {QStringLiteral("1")}, QStringLiteral("Menu")));
    }
    // The answerer holds shown by reference, so it is removed before that local goes out of scope.
    setHeadlessMessageAnswerer({});
    EXPECT_EQ(shown, pending);
    EXPECT_TRUE(threadRecords().empty());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    killRegisteredLibraries();
    clearLibraryRegistrations();
}

}  // namespace
}  // namespace tavo
