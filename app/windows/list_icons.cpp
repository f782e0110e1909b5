/*
 * Paints small icons at run time from their names, without reading image files. listIcon first
 * looks in a cache that lasts as long as the process; on a miss glyphOf picks a sign and two
 * colours for the name and draw paints them. The cache has no lock and pixmaps belong to the GUI
 * thread, so calls have to come from there.
 */
#include "app/windows/list_icons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

namespace tavo {
namespace {

// fill is the plate's colour, from which draw also derives the darker border; ink colours the
// sign.
struct Glyph {
    QString text;
    QColor fill;
    QColor ink;
};

// The look of each name: a small rounded plate with a sign on it.
bool glyphOf(const QString& name, Glyph* g) {
    // Capture 1 is the number or M, capture 2 the optional "-tmp". "~hp7-32-24.ico" gives "7" and
    // an empty suffix, hence a white 7 on blue.
    static const QRegularExpression modem(QStringLiteral("^~hp(\\d+|M)-32-24(-tmp)?\\.ico$"));
    const QRegularExpressionMatch m = modem.match(name);
    if (m.hasMatch()) {
        // Tested first, so a "-tmp" name shows a question mark whatever its number.
        if (!m.captured(2).isEmpty()) *g = {QStringLiteral("?"), QColor(200, 200, 200), QColor(90, 90, 90)};
        else if (m.captured(1) == QLatin1String("M")) *g = {QStringLiteral("M"), QColor(120, 60, 160), Qt::white};
        else *g = {m.captured(1), QColor(40, 90, 160), Qt::white};
        return true;
    }
    static const QHash<QString, Glyph> fixed = {
        {QStringLiteral("~reply-sms32-24.ico"), {QStringLiteral("\u21a9"), QColor(60, 140, 60), Qt::white}},
        {QStringLiteral("~forward-sms32-24.ico"), {QStringLiteral("\u21aa"), QColor(200, 120, 20), Qt::white}},
        {QStringLiteral("~reply-forward-32-24.ico"), {QStringLiteral("\u21c4"), QColor(150, 110, 30), Qt::white}},
        {QStringLiteral("~sms-32-24.ico"), {QStringLiteral("\u2709"), QColor(225, 225, 235), QColor(60, 60, 90)}},
        {QStringLiteral("~sent-32-24-delivered.ico"), {QStringLiteral("\u2713"), QColor(60, 150, 60), Qt::white}},
        {QStringLiteral("~sent-32-24-not-delivered.ico"), {QStringLiteral("\u2717"), QColor(190, 40, 40), Qt::white}},
        {QStringLiteral("~sent-32-24.ico"), {QStringLiteral("\u2192"), QColor(225, 225, 235), QColor(40, 70, 140)}},
        {QStringLiteral("~draft32-24.ico"), {QStringLiteral("\u270e"), QColor(240, 230, 170), QColor(90, 70, 20)}},
        {QStringLiteral("~outbox-sent-32-24.ico"), {QStringLiteral("\u21e2"), QColor(250, 210, 150), QColor(120, 60, 0)}},
        {QStringLiteral("~kontak-sms.ico"), {QStringLiteral("\u2709"), QColor(230, 230, 230), QColor(90, 90, 90)}},
        {QStringLiteral("~kontak-sms-delivered.ico"), {QStringLiteral("\u2709"), QColor(70, 160, 70), Qt::white}},
    };
    const auto it = fixed.find(name);
    // g stays untouched for an unknown name, so the caller must check the result before using it.
    if (it == fixed.end()) return false;
    *g = *it;
    return true;
}

QIcon draw(const Glyph& g) {
    QPixmap pm(32, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(g.fill.darker(140));
    p.setBrush(g.fill);
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
    // pixmap.
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 21), 4, 4);
    QFont f = p.font();
    f.setBold(true);
    // A three-digit number such as 200 needs the smaller size to fit the plate; one or two
    // characters get 15 pixels.
    f.setPixelSize(g.text.size() > 2 ? 11 : 15);
    p.setFont(f);
    p.setPen(g.ink);
    p.drawText(QRect(0, 0, 32, 24), Qt::AlignCenter, g.text);
    // Painting has to be finished before the pixmap is copied into the icon.
    p.end();
    return QIcon(pm);
}

}  // namespace

QIcon listIcon(const QString& name) {
    static QHash<QString, QIcon> cache;
    if (name.isEmpty()) return {};
    const auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;
    Glyph g;
    const QIcon icon = glyphOf(name, &g) ? draw(g) : QIcon();
    // Null icons are stored as well, so an unknown name is matched once and not at each repaint.
    cache.insert(name, icon);
    return icon;
}

}  // namespace tavo
