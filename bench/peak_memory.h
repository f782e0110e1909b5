#pragma once
// The process's peak resident memory, for the benchmarks' figures.
#include <QByteArray>
#include <QFile>

namespace tavo::bench {

// VmHWM of /proc/self/status in kB, 0 when it cannot be read.
inline long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

}  // namespace tavo::bench
