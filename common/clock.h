#pragma once
// The one clock every engine reads, so tests can move time instead of sleeping.
#include <QDateTime>

namespace tavo::clock {

QDateTime now();
// Tests: freeze the clock at t (it stays there until moved or reset).
void setFixed(const QDateTime& t);
void advance(qint64 msecs);
void reset();

}  // namespace tavo::clock
