// The main window's embedded contact and group forms, the list double-clicks and the
// window's place on the screen.
#include <QAbstractItemView>
#include <QAction>
#include <algorithm>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/windows/contact_page.h"
#include "app/windows/list_page.h"
#include "app/windows/list_refresh.h"
#include "app/windows/main_window.h"
#include "common/records_cache.h"

namespace tavo {
namespace {

// The command a double click on a list runs.
struct DoubleClick {
    ListKind list;
    const char* command;
};
const DoubleClick DOUBLE_CLICKS[] = {
    {ListKind::Kontak, "KONTAK_EDIT"},       {ListKind::Inbox, "INBOX_REPLY"},
    {ListKind::Sent, "SENT_FORWARD"},        {ListKind::Draft, "DRAFT_KIRIM"},
    {ListKind::Template, "TEMPLATE_EDIT"},   {ListKind::SentJadwal, "SENT_JADWAL_EDIT"},
};

const QString CONTACT_PAGE = QStringLiteral("TAB_KONTAK_BARU_EDIT");
const QString GROUP_PAGE = QStringLiteral("TAB_GRUP_BARU_EDIT");

}  // namespace

void MainWindow::buildForms() {
    QWidget* contactPage = page(CONTACT_PAGE);
    contactForm_ = new ContactFormPage(contactPage);
    contactPage->layout()->addWidget(contactForm_);
    contactForm_->setShowPage([this] { showForm(CONTACT_PAGE); });
    contactForm_->setDone([this] { formDone(); });
    const struct {
        int drop;
        const char* label;
    } editors[] = {{DROP_SAPAAN, "SAPAAN"}, {DROP_KOTA, "KOTA"}, {DROP_PROPINSI, "PROPINSI"}};
    for (const auto& e : editors) {
        QToolButton* b = contactForm_->editorButton(e.drop);
        const QString tip = b->toolTip();
        QAction* a = action(QLatin1String(e.label));
        a->setToolTip(tip);
        b->setDefaultAction(a);
        b->setObjectName(QLatin1String(e.label));
        b->setAccessibleName(tip);
    }
    dropListRefill_ = [this](int row) { contactForm_->refill(row); };

    QWidget* groupPage = page(GROUP_PAGE);
    groupForm_ = new GroupFormPage(groupPage);
    groupPage->layout()->addWidget(groupForm_);
    groupForm_->setShowPage([this] { showForm(GROUP_PAGE); });

    connect(sheet_, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* w = sheet_->widget(index);
        if (w == page(CONTACT_PAGE)) contactForm_->pageShown();
        else if (w == page(GROUP_PAGE)) groupForm_->pageShown();
    });

    auto cmd = [this](const char* label, std::function<void()> f) { commands_[QLatin1String(label)] = std::move(f); };
    cmd("KONTAK_BARU", [this] {
        tabKembali_ = QStringLiteral("TAB_KONTAK");
        contactForm_->setupNew();
    });
    cmd("KONTAK_EDIT", [this] {
        const qint64 id = listPage(ListKind::Kontak)->currentId();
        if (id == 0) return;
        tabKembali_ = QStringLiteral("TAB_KONTAK");
        contactForm_->setupChange(long(id));
    });
    cmd("KONTAK_HAPUS", [this] {
        const qint64 id = listPage(ListKind::Kontak)->currentId();
        if (id == 0) return;
        tabKembali_ = QStringLiteral("TAB_KONTAK");
        contactForm_->setupDelete(long(id));
    });
    cmd("INBOX_SIMPAN_KONTAK", [this] {
        INBOX_LIST_TPS r;
        if (!listPage(ListKind::Inbox)->currentRecord(&r) || !r.NAMA_KONTAK.trimmed().isEmpty()) return;
        tabKembali_ = QStringLiteral("TAB_KONTAK");
        contactForm_->setupNew(r.NO_HANDPHONE.trimmed(), true);
    });
    cmd("SENT_SIMPAN_KONTAK", [this] {
        SENT_LIST_TPS r;
        if (!listPage(ListKind::Sent)->currentRecord(&r) || !r.NAMA_KONTAK.trimmed().isEmpty()) return;
        tabKembali_ = QStringLiteral("TAB_KONTAK");
        contactForm_->setupNew(r.NO_HANDPHONE.trimmed(), true);
    });
    cmd("GRUP_BARU", [this] {
        tabKembali_ = QStringLiteral("TAB_GRUP");
        groupForm_->setupNew();
    });
    cmd("GRUP_EDIT", [this] {
        GRUP_LIST_TPS g;
        if (!listPage(ListKind::Grup)->currentRecord(&g) || g.ID_GRUP == 0) return;
        tabKembali_ = QStringLiteral("TAB_GRUP");
        groupForm_->setupChange(long(g.ID_GRUP), g.NAMA_GRUP, g.KETERANGAN);
    });
    cmd("GRUP_HAPUS", [this] {
        GRUP_LIST_TPS g;
        if (!listPage(ListKind::Grup)->currentRecord(&g) || g.ID_GRUP == 0) return;
        groupForm_->setupDelete(long(g.ID_GRUP), g.NAMA_GRUP, g.KETERANGAN);
    });

    // The list and the view over its frozen first columns.
    for (const DoubleClick& d : DOUBLE_CLICKS) {
        QTableView* list = listPage(d.list)->list();
        list->viewport()->installEventFilter(this);
        for (QAbstractItemView* v : list->findChildren<QAbstractItemView*>()) v->viewport()->installEventFilter(this);
    }
}

void MainWindow::showForm(const QString& name) {
    QWidget* p = page(name);
    if (sheet_->currentWidget() == p) {
        // Already shown: prepared as a page change prepares it.
        if (p == page(CONTACT_PAGE)) contactForm_->pageShown();
        else groupForm_->pageShown();
        return;
    }
    sheet_->setCurrentWidget(p);
}

void MainWindow::formDone() {
    showPage(tabKembali_);
    if (tabKembali_ == QLatin1String("TAB_KONTAK")) focusList(ListKind::Kontak);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (const DoubleClick& d : DOUBLE_CLICKS) {
            QTableView* list = listPage(d.list)->list();
            const auto views = list->findChildren<QAbstractItemView*>();
            const bool onList = watched == list->viewport() ||
                                std::any_of(views.begin(), views.end(),
                                            [&](QAbstractItemView* v) { return watched == v->viewport(); });
            if (!onList) continue;
            // As the button's accepted event: the command runs once the click has ended.
            const QString label = QLatin1String(d.command);
            QTimer::singleShot(0, this, [this, label] { runCommand(label); });
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    QTimer::singleShot(0, this, [this] { keepOnScreen(); });
}

void MainWindow::keepOnScreen() {
    const QScreen* s = screen();
    if (!s || isMaximized() || isFullScreen()) return;
    const QRect area = s->availableGeometry();
    QRect frame = frameGeometry();
    if (area.contains(frame)) return;
    const QSize border = frame.size() - size();
    QSize inner = size().boundedTo(area.size() - border);
    if (inner != size()) resize(inner);
    frame = frameGeometry();
    QPoint at = frame.topLeft();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    move(at);
}

}  // namespace tavo
