/*
 * Records the open windows as rows of id, kind and guarded pointer, all kept in one Guarded
 * vector. ADD_THREAD_RECORD draws an unused id and ties the row to the window's destroyed signal.
 * Callers look up a kind with IS_RUNNING_WINDOW and pass the id to FOKUS_WINDOW, which moves the
 * widget work to the GUI thread.
 */
#include "utility/window_registry.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRandomGenerator>
#include <algorithm>

#include "common/guarded.h"

namespace tavo {
namespace {

Guarded<std::vector<QTHREAD_ROW>> rows;

bool idInUse(const std::vector<QTHREAD_ROW>& v, long id) {
    return std::any_of(v.begin(), v.end(), [id](const QTHREAD_ROW& r) { return r.ID == id; });
}

}  // namespace

long ADD_THREAD_RECORD(std::uint8_t kind, QWidget* window) {
    const long id = rows.with([&](std::vector<QTHREAD_ROW>& v) {
        long id = 0;
        do {
            // The upper bound is exclusive, so ids run from 1 to 100000000, and 0 stays free to
            // mean "none". A drawn id that is already in a row is drawn again.
            id = long(QRandomGenerator::global()->bounded(1, 100000001));
        } while (idInUse(v, id));
        v.push_back({id, kind, QPointer<QWidget>(window)});
        return id;
    });
    // Without a window there is no signal to wait for, so the row stays until one of the HAPUS
    // functions removes it.
    if (window) {
        const QObject* self = window;
        QObject::connect(window, &QObject::destroyed, [id, self] {
            rows.with([&](std::vector<QTHREAD_ROW>& v) {
                std::erase_if(v, [&](const QTHREAD_ROW& r) {
                    // The pointer may already be null when destroyed is emitted, so null counts as
                    // a match. If the id was freed and drawn again for another live window, that
                    // row is kept.
                    return r.ID == id && (r.WINDOW.isNull() || r.WINDOW.data() == self);
                });
            });
        });
    }
    return id;
}

long IS_RUNNING_WINDOW(std::uint8_t kind) {
    return rows.with([&](const std::vector<QTHREAD_ROW>& v) {
        for (const auto& r : v)
            if (r.KIND == kind) return r.ID;
        return 0L;
    });
}

void FOKUS_WINDOW(long id) {
    QPointer<QWidget> window = rows.with([&](const std::vector<QTHREAD_ROW>& v) {
        for (const auto& r : v)
            if (r.ID == id) return r.WINDOW;
        return QPointer<QWidget>();
    });
    if (!window || !QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window] {
            // Tested again because the window can be destroyed between queueing and running.
            if (!window) return;
            if (window->isMinimized()) window->showNormal();
            else window->show();
            window->raise();
            window->activateWindow();
        },
        Qt::AutoConnection);
}

void HAPUS_THREAD_RECORD(long id) {
    rows.with([&](std::vector<QTHREAD_ROW>& v) {
        std::erase_if(v, [id](const QTHREAD_ROW& r) { return r.ID == id; });
    });
}

void HAPUS_THREAD_RECORD_BY_ID_DIALOG(long kind) {
    rows.with([&](std::vector<QTHREAD_ROW>& v) {
        std::erase_if(v, [kind](const QTHREAD_ROW& r) { return long(r.KIND) == kind; });
    });
}

std::vector<QTHREAD_ROW> threadRecords() { return rows.get(); }

}  // namespace tavo
