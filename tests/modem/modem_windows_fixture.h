/*
 * Builds and clears the state that the window tests share. Set-up lets the base engine start
 * first, then seeds the operators and resets the port and request globals; tear-down removes the
 * windows before the base engine goes. In between, a test acts on a window, calls pumpUntil so
 * that timers can fire, and checks the globals or the last box text.
 */
#pragma once
// The modem windows' tests: an engine against simulated modems, short window ticks and
// message boxes answered and kept.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <vector>

#include "database/seed_data.h"
#include "modem/windows/window_common.h"
#include "tests/modem/engine_fixture.h"
#include "utility/vum.h"

namespace tavo {

class ModemWindows : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        seed::insertOperators(true);
        kiz::setWindowTickMs(20);
        // The lambda writes to this fixture, so TearDown has to replace it before the object dies.
        setHeadlessMessageAnswerer([this](const QString&, const QString& m, const QString&) {
            boxes.push_back(m);
            return -1;
        });
        for (int n = 1; n <= glo::MAX_MODEM + 1; ++n) {
            glo::TMP_FILTER_MODEM[n].set(glo::FILTER_MODEM[n].get());
            glo::MODEM_PORT[n].set({});
            glo::REQUEST[n] = 0;
            glo::REQUESTCOMPLETED[n] = 0;
        }
    }
    void TearDown() override {
        setHeadlessMessageAnswerer({});
        kiz::setWindowTickMs(1000);
        for (QWidget* w : QApplication::topLevelWidgets()) delete w;
        EngineTest::TearDown();
    }
    // Lets the window's timers run until cond holds.
    static bool pumpUntil(const std::function<bool()>& cond, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (cond()) return true;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        // One last check after the deadline, for a condition that became true during the final
        // sleep.
        return cond();
    }
    QString lastBox() const { return boxes.empty() ? QString() : boxes.back(); }
    std::vector<QString> boxes;
};

}  // namespace tavo
