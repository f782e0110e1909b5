// The main window's lists over large caches: one million sent rows and 200 000
// contacts. Prints the milliseconds of each action on the real list widgets and the
// peak resident memory. Offscreen; not part of the test run.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

#include "app/windows/list_page.h"
#include "app/windows/main_window.h"
#include "bench/peak_memory.h"
#include "bench/sent_cache_fill.h"
#include "common/glo_cache.h"
#include "database/cache_store.h"

using namespace tavo;
using bench::peakKb;

namespace {

constexpr long SENT_ROWS = 1000000;
constexpr long KONTAK_ROWS = 200000;

using bench::NAMES;
using bench::fillSent;

// Adds the rows between one begin and one end. The values derive from i, so a refill gives the
// same list again.
void fillKontak(long rows) {
    CacheFile c(CacheKind::Kontak);
    c.open();
    c.begin();
    for (long i = 1; i <= rows; ++i) {
        KONTAK_LIST_TPS k;
        k.ID_KONTAK = i;
        k.NAMA_KONTAK = QStringLiteral("%1 %2").arg(QLatin1String(NAMES[i % 10])).arg(i);
        // The remainder keeps nine digits after +628, and the prime factor scatters the numbers,
        // so their order differs from the id order and sorting has real work: row 1 gets
        // +628100104729. No two of the 200000 rows share a number.
        k.NO_HANDPHONE = QStringLiteral("+628%1").arg(100000000 + (i * 104729) % 900000000);
        k.ALAMAT_KONTAK = QStringLiteral("Jl. Merdeka No. %1").arg(i % 500);
        k.BLACKLIST_SMS = i % 50 == 0 ? QStringLiteral("Y") : QString();
        c.add(k);
    }
    c.end();
}

// Paints the list so every cell on screen is read.
void paint(QTableView* t) {
    // repaint draws at once, where update would merely queue the drawing, so the time falls inside
    // the action being measured. processEvents then handles what the drawing or the action left
    // waiting.
    t->viewport()->repaint();
    QCoreApplication::processEvents();
}

template <class F>
double timed(const char* what, F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%-58s %8.1f ms%s\n", what, ms, ms > 200 ? "   (over 200 ms)" : "");
    // Flushed per line, so the figures already taken are visible if a later action hangs or ends
    // the program.
    std::fflush(stdout);
    return ms;
}

void key(QWidget* w, int k, const QString& text = {}) {
    // sendEvent calls the widget directly and returns after the key was handled, without the event
    // queue. Characters are sent with key code 0 and carry their meaning in the text; Backspace is
    // sent by its code.
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when QApplication is built, so this must come first. A platform
    // already set in the environment is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    const QString folder = qEnvironmentVariableIsEmpty("TAVO_BENCH_HOME") ? home.path() : qEnvironmentVariable("TAVO_BENCH_HOME");
    qputenv("TAVO_SMS_HOME", folder.toLocal8Bit());
    QApplication app(argc, argv);
    // Must come before the first CacheFile, so that filling and removing touch the ".bench" files
    // of this folder.
    for (CacheKind k : ALL_CACHE_KINDS) cacheInfo(k).path->set(folder + u'/' + cacheInfo(k).table + QStringLiteral(".bench"));

    {
        CacheFile s(CacheKind::Sent), k(CacheKind::Kontak);
        s.open();
        k.open();
        // Both counts must be exact, or both caches are built again. The thousand rows added
        // further down raise the sent count to 1001000, so a kept folder is refilled on the next
        // run and each run starts from the same data.
        const bool filled = s.count() == SENT_ROWS && k.count() == KONTAK_ROWS;
        s.close();
        k.close();
        if (!filled) {
            removeCacheFile(CacheKind::Sent);
            removeCacheFile(CacheKind::Kontak);
            QElapsedTimer t;
            t.start();
            fillSent(SENT_ROWS);
            fillKontak(KONTAK_ROWS);
            std::printf("filled %ld sent and %ld contact rows in %.1f s\n", SENT_ROWS, KONTAK_ROWS,
                        double(t.elapsed()) / 1000);
        }
    }
    // If the caches were just filled, this peak already includes that work.
    const long before = peakKb();

    MainWindow w({});
    w.resize(1280, 720);
    w.show();
    QCoreApplication::processEvents();
    timed("open the window: first screen of all ten lists", [&] { w.openStep(); });

    ListPage* sent = w.listPage(ListKind::Sent);
    QTableView* list = sent->list();
    timed("sent page shown: first screen and caption", [&] {
        // Tab 3 holds the sent list and tab 0, used further down, the contacts.
        w.sheet()->setCurrentIndex(3);
        w.refreshLists();
        paint(list);
    });
    std::printf("  caption: %s\n", qPrintable(sent->caption()->text()));
    timed("sent: scroll to the end", [&] {
        list->scrollToBottom();
        paint(list);
    });
    timed("sent: scroll back to the top", [&] {
        list->scrollToTop();
        paint(list);
    });
    timed("sent: sort sub-tab \" Nama Kontak \"", [&] {
        sent->setSubTab(3);
        paint(list);
    });
    timed("sent: sort sub-tab \" No. Handphone \"", [&] {
        sent->setSubTab(2);
        paint(list);
    });
    // The digits build up to "8", "81" and "812", each narrowing the list further. flushSearch
    // stands between the key and the painting so that the search itself is part of the time.
    list->setFocus();
    for (const char* c : {"8", "1", "2"}) {
        const QString what = QStringLiteral("sent: type \"%1\" into the number filter").arg(QLatin1String(c));
        timed(qPrintable(what), [&] {
            key(list, 0, QLatin1String(c));
            sent->flushSearch();
            paint(list);
        });
    }
    std::printf("  rows shown: %d\n", sent->model()->rowCount());
    // Takes back the three digits one by one, so the row count printed afterwards should be that
    // of the whole list again.
    for (int i = 0; i < 3; ++i)
        timed("sent: Backspace", [&] {
            key(list, Qt::Key_Backspace);
            sent->flushSearch();
            paint(list);
        });
    std::printf("  rows shown: %d\n", sent->model()->rowCount());
    sent->setSubTab(1);
    paint(list);
    timed("sent: date search 15-06-2021", [&] {
        QLineEdit* date = sent->searchField(1);
        date->setText(QStringLiteral("15-06-2021"));
        // setText doesn't emit editingFinished, so the signal is sent by hand to start the search.
        emit date->editingFinished();
        paint(list);
    });
    std::printf("  highlighted id %lld\n", sent->currentId());
    list->selectRow(40);
    // The id is remembered rather than the row, because new rows may move the entry to another
    // position.
    const qint64 kept = sent->currentId();
    {
        CacheFile c(CacheKind::Sent);
        c.open();
        c.begin();
        // The ids go on after the filled ones, so none clashes, and the dates lie in January 2030.
        for (long i = SENT_ROWS + 1; i <= SENT_ROWS + 1000; ++i) {
            SENT_LIST_TPS r;
            r.ID_SENT = i;
            r.TANGGAL = QDateTime(QDate(2030, 1, 1), QTime(0, 0)).addSecs(i);
            r.NO_HANDPHONE = QStringLiteral("+62899%1").arg(i);
            c.add(r);
        }
        c.end();
    }
    // The rows went straight into the cache, so the flag is raised by hand; it has to be set
    // before refreshLists is called.
    glo::FLAG_SENT_REFRESH = 1;
    timed("sent: re-read after 1 000 new rows, selection kept", [&] {
        w.refreshLists();
        paint(list);
    });
    std::printf("  selection %s (id %lld), caption %s\n", sent->currentId() == kept ? "kept" : "LOST", kept,
                qPrintable(sent->caption()->text()));

    ListPage* kontak = w.listPage(ListKind::Kontak);
    QTableView* klist = kontak->list();
    timed("contacts page shown: first screen and caption", [&] {
        w.sheet()->setCurrentIndex(0);
        w.refreshLists();
        paint(klist);
    });
    timed("contacts: scroll to the end", [&] {
        klist->scrollToBottom();
        paint(klist);
    });
    timed("contacts: sort sub-tab \" No. Handphone\"", [&] {
        kontak->setSubTab(3);
        paint(klist);
    });
    klist->setFocus();
    for (const char* c : {"8", "1", "2"}) {
        const QString what = QStringLiteral("contacts: type \"%1\" into the number filter").arg(QLatin1String(c));
        timed(qPrintable(what), [&] {
            key(klist, 0, QLatin1String(c));
            kontak->flushSearch();
            paint(klist);
        });
    }
    // Clears the number filter again, so the name search below starts from the full list.
    for (int i = 0; i < 3; ++i)
        timed("contacts: Backspace", [&] {
            key(klist, Qt::Key_Backspace);
            kontak->flushSearch();
            paint(klist);
        });
    kontak->setSubTab(1);
    // Builds up to "rani" letter by letter, the same measurement as above on a text column.
    for (const char* c : {"r", "a", "n", "i"}) {
        const QString what = QStringLiteral("contacts: type \"%1\" into the name filter").arg(QLatin1String(c));
        timed(qPrintable(what), [&] {
            key(klist, 0, QLatin1String(c));
            kontak->flushSearch();
            paint(klist);
        });
    }
    std::printf("peak resident memory (VmHWM): %.1f MB (%.1f MB before the window)\n", double(peakKb()) / 1024,
                double(before) / 1024);
    return 0;
}
