#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_paths.h"
#include "services/ulk.h"
#include "utility/vum.h"

using namespace tavo;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tavo-SMS"));
    GET_EQUATE_WINDOWS_OS();
    INISIALISASI_FILENAME_AND_PATH();
    setCipherKeys(loadCipherKeys(glo::ROOT_USER_CONFIG.get()));
    SETPATH_TO_APPDATA();
    glo::FILE_BAHASA.set(programFolder() + QStringLiteral("/Lang/ID.dat"));
    VUM_INIT();
    ULK_INIT();

    QString error;
    if (!START_DATABASE_SERVICE(&error)) {
        MESSAGEEX(QStringLiteral("Server database tidak bisa dijalankan.\r\n\r\n") + error, QStringLiteral("Tavo-SMS"),
                  MSG_EXCLAMATION);
        return 1;
    }
    WRITE_LOG(QStringLiteral("Tavo-SMS started"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tavo-SMS"));
    window.setCentralWidget(new QLabel(QStringLiteral("Tavo-SMS"), &window));
    window.resize(1024, 700);
    window.show();
    const int rc = app.exec();

    closeThreadDb();
    ULK_KILL();
    VUM_KILL();
    STOP_DATABASE_SERVICE();
    return rc;
}
