/*
 * Returns the system time, or a frozen time once setFixed() was called; all functions share one
 * State behind a Guarded.
 */
#include "common/clock.h"

#include "common/guarded.h"

namespace tavo::clock {
namespace {
struct State {
    bool fixed = false;
    QDateTime at;
};
Guarded<State>& state() {
    // Created on first use, so calls made during static initialisation find it ready.
    static Guarded<State> s;
    return s;
}
}  // namespace

QDateTime now() {
    return state().with([](State& s) { return s.fixed ? s.at : QDateTime::currentDateTime(); });
}

void setFixed(const QDateTime& t) {
    state().with([&](State& s) {
        s.fixed = true;
        s.at = t;
    });
}

void advance(qint64 msecs) {
    state().with([&](State& s) {
        // Has no effect while the clock follows the system time.
        if (s.fixed) s.at = s.at.addMSecs(msecs);
    });
}

void reset() {
    state().with([](State& s) { s.fixed = false; });
}

}  // namespace tavo::clock
