/*
 * Paints a status tile in layers (background, stripes, modem number, signal bars) and keeps each
 * finished picture in a static cache for later calls with the same arguments. The cache has no
 * lock, so calls belong on the GUI thread.
 */
#include "smssettings/windows/tile_images.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace tavo::harlok {

QPixmap tileImage(int modem, TileColour colour, QSize size) {
    static QHash<QString, QPixmap> cache;
    // Modem 3, colour value 1 and 100x60 give "3-1-100x60".
    const QString key = QStringLiteral("%1-%2-%3x%4").arg(modem).arg(int(colour)).arg(size.width()).arg(size.height());
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QColor base;
    switch (colour) {
    case TileColour::Gray: base = QColor(0x50, 0x50, 0x50); break;
    case TileColour::Green: base = QColor(0x1e, 0x8c, 0x3a); break;
    case TileColour::Red: base = QColor(0xb8, 0x22, 0x22); break;
    }
    QPixmap pm(size);
    pm.fill(base);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Diagonal pattern.
    p.setPen(QPen(base.lighter(115), 1));
    // Starting at minus the height lets the slanted lines cover the left edge too.
    for (int x = -size.height(); x < size.width(); x += 6) p.drawLine(x, size.height(), x + size.height(), 0);
    // Modem number in large light digits.
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(std::max(10, size.height() * 11 / 20));
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 70));
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignRight | Qt::AlignBottom, QString::number(modem));
    // Signal sign in the top left corner.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    // At height 60 the unit is 3: bars 3, 6, 9 and 12 high start at x 2, 6, 10 and 14, and all end
    // at y 14.
    const int unit = std::max(2, size.height() / 20);
    for (int i = 0; i < 4; ++i) {
        const int h = unit * (i + 1);
        p.drawRect(2 + i * (unit + 1), 2 + unit * 4 - h, unit, h);
    }
    // Painting ends before the implicitly shared pixmap is copied into the cache.
    p.end();
    cache.insert(key, pm);
    return pm;
}

}  // namespace tavo::harlok
