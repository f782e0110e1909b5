#pragma once
// Garbage for readers of outside input: random runs of the given pieces, now and then a
// run of random printable characters.
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace tavo::test {

inline QString randomText(QRandomGenerator& rng, const QStringList& pieces, int maxPieces = 40) {
    QString s;
    const int n = int(rng.bounded(maxPieces));
    for (int i = 0; i < n; ++i) {
        if (rng.bounded(8) == 0) s += QString(int(rng.bounded(300)), QChar(char16_t(rng.bounded(0x20, 0x7f))));
        else s += pieces[int(rng.bounded(pieces.size()))];
    }
    return s;
}

}  // namespace tavo::test
