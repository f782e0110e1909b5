#include "smssettings/windows/status_window.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/glo.h"
#include "common/glo_modem.h"
#include "services/desktop_tools.h"
#include "smssettings/harlok.h"
#include "smssettings/windows/tile_images.h"
#include "utility/window_open.h"
#include "utility/windows/focus_box.h"

namespace tavo::harlok {
namespace {

const StatusFamily kVelmor16{"STATUS_MODEM_VELMOR_16", "Status Modem 16", 2, 8, {80, 80}, 51, 50, false};
const StatusFamily kVelmor32{"STATUS_MODEM_VELMOR_32", "Status Modem 32", 4, 8, {80, 80}, 51, 50, false};
const StatusFamily kVelmor64{"STATUS_MODEM_VELMOR_64", "Status Modem 64", 8, 8, {80, 80}, 51, 50, false};
const StatusFamily kVelmor256{"STATUS_MODEM_VELMOR_256", "Status Modem 256", 16, 16, {80, 45}, 26, 25, false};
const StatusFamily kTorvask8{"STATUS_MODEM_TORVASK_8", "Status Modem", 2, 4, {80, 80}, 51, 50, true};

QString describe(const TileView& v) {
    QStringList parts;
    for (const QString& s : {QString(v.info).replace(QLatin1String("\r\n"), QLatin1String(" ")), v.state, v.port})
        if (!s.trimmed().isEmpty()) parts << s.trimmed();
    return parts.join(QStringLiteral(", "));
}

}  // namespace

const StatusFamily& familyVelmor16() { return kVelmor16; }
const StatusFamily& familyVelmor32() { return kVelmor32; }
const StatusFamily& familyVelmor64() { return kVelmor64; }
const StatusFamily& familyVelmor256() { return kVelmor256; }
const StatusFamily& familyTorvask8() { return kTorvask8; }

// --- Tile --------------------------------------------------------------------------------

ModemTile::ModemTile(StatusWindow* window, int modem, const StatusFamily& family, QWidget* parent)
    : QWidget(parent), window_(window), modem_(modem), family_(family) {
    setFixedSize(family.tileSize);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Modem %1").arg(modem));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ModemTile::setView(const TileView& v) {
    const bool changed = v.colour != view_.colour || v.info != view_.info || v.state != view_.state ||
                         v.port != view_.port || v.portWhite != view_.portWhite;
    if (!changed) return false;
    view_ = v;
    const QString description = describe(v);
    if (accessibleDescription() != description) {
        setAccessibleDescription(description);
        QAccessibleEvent ev(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&ev);
    }
    ++repaints_;
    update();
    return true;
}

void ModemTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, tileImage(modem_, view_.colour, size()));
    const bool small = height() < 60;
    QFont f = font();
    f.setPixelSize(small ? 9 : 11);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int line = fm.height();
    p.setPen(Qt::white);
    QString info = view_.info;
    if (small) {
        // One line beside the signal sign, then the state and the port.
        info.replace(QLatin1String("\r\n"), QLatin1String(" "));
        p.drawText(QRect(16, 1, width() - 18, line), Qt::AlignLeft | Qt::AlignTop, fm.elidedText(info, Qt::ElideRight, width() - 18));
        p.drawText(QRect(3, 1 + line, width() - 6, line), Qt::AlignLeft | Qt::AlignTop, view_.state);
        p.setPen(view_.portWhite ? QColor(0xff, 0xff, 0xff) : QColor(0x80, 0x80, 0x80));
        p.drawText(QRect(3, 1 + 2 * line, width() - 6, line), Qt::AlignLeft | Qt::AlignTop,
                   fm.elidedText(view_.port, Qt::ElideLeft, width() - 6));
    } else {
        info.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        p.drawText(QRect(3, 2 + line, width() - 6, 2 * line), Qt::AlignLeft | Qt::AlignTop, info);
        p.drawText(QRect(3, family_.stateY - line + 3, width() - 6, line), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(view_.state, Qt::ElideRight, width() - 6));
        p.setPen(view_.portWhite ? QColor(0xff, 0xff, 0xff) : QColor(0x80, 0x80, 0x80));
        p.drawText(QRect(3, family_.stateY + 2, width() - 6, height() - family_.stateY - 2), Qt::AlignLeft | Qt::AlignTop,
                   fm.elidedText(view_.port, Qt::ElideLeft, width() - 6));
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor(0xff, 0xd7, 0x00), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void ModemTile::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    const auto mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if (e->button() == Qt::LeftButton) {
        if (ctrl && shift)
            window_->ctrlShiftClick(modem_);
        else if (ctrl)
            window_->ctrlClick(modem_);
        else
            window_->leftClick(modem_);
    } else if (e->button() == Qt::RightButton && !ctrl) {
        window_->rightClick(modem_, e->globalPosition().toPoint());
    }
    e->accept();
}

void ModemTile::contextMenuEvent(QContextMenuEvent* e) {
    // The mouse's right button is handled on press, the keys in keyPressEvent.
    e->accept();
}

void ModemTile::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
            window_->ctrlShiftClick(modem_);
        else if (mods == Qt::ControlModifier)
            window_->ctrlClick(modem_);
        else
            window_->leftClick(modem_);
        return;
    case Qt::Key_F10:
        if (mods == Qt::ShiftModifier) {
            window_->rightClick(modem_, mapToGlobal(QPoint(width() / 2, height() / 2)));
            return;
        }
        break;
    case Qt::Key_Menu:
        window_->rightClick(modem_, mapToGlobal(QPoint(width() / 2, height() / 2)));
        return;
    case Qt::Key_Left: window_->moveFocus(modem_, 0, -1); return;
    case Qt::Key_Right: window_->moveFocus(modem_, 0, 1); return;
    case Qt::Key_Up: window_->moveFocus(modem_, -1, 0); return;
    case Qt::Key_Down: window_->moveFocus(modem_, 1, 0); return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

void ModemTile::focusInEvent(QFocusEvent* e) {
    update();
    QWidget::focusInEvent(e);
}
void ModemTile::focusOutEvent(QFocusEvent* e) {
    update();
    QWidget::focusOutEvent(e);
}

// --- Window ------------------------------------------------------------------------------

StatusWindow::StatusWindow(const StatusFamily& family, QWidget* parent) : SettingsWindow(parent), family_(family) {
    setObjectName(QString::fromLatin1(family.name));
    setWindowTitle(QString::fromLatin1(family.title));
    new FocusBox(this);
    now_ = [] { return clock::now(); };
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    grid->setContentsMargins(3, 3, 3, 3);
    auto* area = new QWidget;
    area->setLayout(grid);
    for (int r = 0, n = 1; r < family.rows; ++r) {
        for (int c = 0; c < family.columns; ++c, ++n) {
            auto* t = new ModemTile(this, n, family, area);
            grid->addWidget(t, r, c);
            tiles_.push_back(t);
        }
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (family.rows * family.columns > 64) {
        auto* scroll = new QScrollArea(this);
        scroll_ = scroll;
        scroll->setWidget(area);
        scroll->setWidgetResizable(false);
        scroll->setFocusPolicy(Qt::NoFocus);
        outer->addWidget(scroll);
        resize(std::min(area->sizeHint().width() + 24, 1340), std::min(area->sizeHint().height() + 24, 700));
    } else {
        area->setParent(this);
        outer->addWidget(area);
        setFixedSize(sizeHint());
    }

    menu_ = new QMenu(this);
    const auto add = [this](const char* name, const QString& text) {
        QAction* a = menu_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
    };
    add("modem", QStringLiteral("Nyalakan Modem x"));
    add("cek_pulsa", QStringLiteral("Cek Pulsa"));
    add("seting", QStringLiteral("Seting Modem"));
    add("seting_serentak", QStringLiteral("Seting Modem serentak"));
    menu_->addSeparator();
    add("kosongkan_nomor_port", QStringLiteral("Kosongkan nomor port"));
    menu_->addSeparator();
    add("panduan_koneksi", QStringLiteral("Panduan koneksi modem"));
    add("device_manager", QStringLiteral("Device manager"));
    add("modem_aktif", QStringLiteral("Matikan modem yang aktif"));
    add("info_shortcut", QStringLiteral("Informasi shortcut"));
    add("info_modem", QStringLiteral("Informasi modem"));

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &StatusWindow::tick);
    timer_->start(1000);
    allTimer_ = new QTimer(this);
    allTimer_->setSingleShot(true);
    connect(allTimer_, &QTimer::timeout, this, &StatusWindow::allSwitchStep);
    if (!tiles_.empty()) tiles_.front()->setFocus();
}

StatusWindow::~StatusWindow() {
    if (allRunning_) QApplication::restoreOverrideCursor();
}

ModemTile* StatusWindow::tile(int modem) const {
    return modem >= 1 && modem <= int(tiles_.size()) ? tiles_[modem - 1] : nullptr;
}

void StatusWindow::refreshTiles() {
    if (refreshing_) return;
    refreshing_ = true;
    const QDateTime now = now_();
    const int last = std::min(glo::MAX_MODEM, int(tiles_.size()));
    for (int n = 1; n <= last; ++n) {
        if (glo::FLAG_EXIT_PROGRAM.load() != 0 || closing_) break;
        ModemTile* t = tiles_[n - 1];
        t->setView(refreshTile(n, t->view(), family_.quotaTexts, now));
    }
    refreshing_ = false;
}

void StatusWindow::tick() {
    refreshTiles();
    if (glo::FLAG_EXIT_PROGRAM.load() != 0 || closing_) {
        QTimer::singleShot(500, this, [this] { close(); });
        return;
    }
    timer_->start(2000);
}

void StatusWindow::closeEvent(QCloseEvent* e) {
    closing_ = true;
    timer_->stop();
    SettingsWindow::closeEvent(e);
}

void StatusWindow::leftClick(int modem) {
    if (!glo::isModem(modem)) return;
    const long code = tileErrorCode(modem);
    ModemTile* t = tile(modem);
    if (code != 0 && t && t->view().info.contains(QLatin1String("ERROR"))) showInfo(GET_ERRORCODE(modem, code));
}

QMenu* StatusWindow::prepareMenu(int modem) {
    const bool off = glo::FILTER_MODEM[modem].get().trimmed() == QLatin1String("0");
    for (QAction* a : menu_->actions()) {
        const QString name = a->objectName();
        if (name == QLatin1String("modem"))
            a->setText((off ? QStringLiteral("Nyalakan modem ") : QStringLiteral("Matikan modem ")) + QString::number(modem));
        else if (name == QLatin1String("cek_pulsa"))
            a->setText(QStringLiteral("Cek Pulsa ") + QString::number(modem));
        else if (name == QLatin1String("modem_aktif"))
            a->setText(allOffHeld() ? QStringLiteral("Nyalakan modem yang aktif") : QStringLiteral("Matikan modem yang aktif"));
    }
    return menu_;
}

void StatusWindow::rightClick(int modem, const QPoint& globalPos) {
    if (!glo::isModem(modem)) return;
    QPointer<StatusWindow> self(this);
    QAction* chosen = prepareMenu(modem)->exec(globalPos);
    if (!self || !chosen) return;
    runCommand(chosen->objectName(), modem);
}

void StatusWindow::ctrlClick(int modem) {
    if (!glo::isModem(modem)) return;
    if (switchModem(modem) == SwitchResult::NoPort) showInfo(noPortMessage());
}

void StatusWindow::ctrlShiftClick(int modem) {
    if (!glo::isModem(modem)) return;
    openWindow(QStringLiteral("UPDATE_KONFIGURASI_MODEM_VELMOR"), {QString::number(modem)});
}

void StatusWindow::runCommand(const QString& item, int modem) {
    if (!glo::isModem(modem)) return;
    const QString number = QString::number(modem);
    if (item == QLatin1String("modem")) {
        ctrlClick(modem);
    } else if (item == QLatin1String("cek_pulsa")) {
        if (glo::FILTER_MODEM[modem].get().trimmed() == QLatin1String("0"))
            showInfo(balanceWhileOffMessage());
        else
            openWindow(QStringLiteral("USSD"), {number});
    } else if (item == QLatin1String("seting")) {
        openWindow(QStringLiteral("UPDATE_KONFIGURASI_MODEM_VELMOR"), {number});
    } else if (item == QLatin1String("seting_serentak")) {
        openWindow(QStringLiteral("UPDATE_KONFIGURASI_MODEM_SERENTAK"));
    } else if (item == QLatin1String("kosongkan_nomor_port")) {
        if (!clearModemPort(modem)) showInfo(portWhileOnMessage());
    } else if (item == QLatin1String("panduan_koneksi")) {
        openWindow(QStringLiteral("WIZARD_KONEKSI_MODEM"), {QStringLiteral("1")});
    } else if (item == QLatin1String("device_manager")) {
        RUN_DEVICE_MANAGER();
    } else if (item == QLatin1String("modem_aktif")) {
        runAllSwitch();
    } else if (item == QLatin1String("info_shortcut")) {
        showInfo(shortcutMessage());
    } else if (item == QLatin1String("info_modem")) {
        openWindow(QStringLiteral("INFORMASI_MODEM"), {QString()});
    }
}

void StatusWindow::runAllSwitch() {
    if (allRunning_) return;
    allRunning_ = true;
    allOn_ = allOffHeld();
    if (!allOn_) beginAllOff();
    allNext_ = 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    allTimer_->start(family_.pauseMs);
}

void StatusWindow::allSwitchStep() {
    if (allNext_ > glo::MAX_MODEM) {
        if (allOn_) endAllOn();
        allRunning_ = false;
        QApplication::restoreOverrideCursor();
        return;
    }
    if (allOn_)
        allOnStep(allNext_);
    else
        allOffStep(allNext_);
    ++allNext_;
    allTimer_->start(family_.pauseMs);
}

void StatusWindow::moveFocus(int modem, int dRow, int dColumn) {
    const int i = modem - 1;
    int r = i / family_.columns + dRow;
    int c = i % family_.columns + dColumn;
    if (r < 0 || r >= family_.rows || c < 0 || c >= family_.columns) return;
    if (ModemTile* t = tile(r * family_.columns + c + 1)) {
        t->setFocus(Qt::TabFocusReason);
        if (scroll_) scroll_->ensureWidgetVisible(t);
    }
}

}  // namespace tavo::harlok
