// Every window the window table opens, checked the same way: each visible control a person
// can reach with Tab has a name the accessibility bridge reads out, a button or input that
// Tab skips has a shortcut, the window marks its focused control (FocusBox), the program's
// exit flag closes it within a few seconds, and neither opening nor the wait blocks the GUI
// thread. Modal windows are checked while they run and closed through the exit flag.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <iostream>

#include "app/program.h"
#include "app/windows/main_window.h"
#include "app/windows/pending_windows.h"
#include "autoreply/windows/group_picker.h"
#include "autoreply/windows/import_dialog.h"
#include "autoreply/windows/respond_global_dialog.h"
#include "autoreply/windows/rule_form.h"
#include "compose/windows/contact_picker.h"
#include "custom/bramo.h"
#include "database/windows/kespon_window.h"
#include "masking/mask.h"
#include "reports/zeb.h"
#include "services/windows/external_window.h"
#include "modem/windows/modem_dialogs.h"
#include "services/windows/config_db_window.h"
#include "utility/windows/masking_confirm_dialog.h"
#include "utility/windows/message_ex_dialog.h"
#include "utility/windows/small_dialogs.h"
#include "web/fep.h"
#include "web/windows/web_server_window.h"
#include "common/db.h"
#include "common/glo.h"
#include "common/glo_settings.h"
#include "database/windows/focus_box.h"
#include "tests/support/schema_db_test.h"
#include "utility/library_registry.h"
#include "utility/vum.h"
#include "utility/window_open.h"

namespace tavo {
namespace {

// Windows whose folders are still being worked on: their findings are printed but do not
// fail the test. Remove a name once its window passes.
const QSet<QString>& stillBeingBuilt() {
    // Empty: every window passes. Name a window here, with its folder, while it is rebuilt.
    static const QSet<QString> names = {};
    return names;
}

// Arguments for the windows that need some to open; the rows they name are made in SetUp.
QStringList argumentsFor(const QString& name) {
    static const QMap<QString, QStringList> args = {
        {QStringLiteral("KONFIGURASI_MODEM"), {QStringLiteral("0")}},
        {QStringLiteral("MSG_DELETE_ALL"), {QStringLiteral("draft"), QStringLiteral("Draft"), QStringLiteral("0")}},
        {QStringLiteral("UPDATE_KONFIGURASI_MODEM"), {QStringLiteral("1")}},
        {QStringLiteral("UPDATE_KONFIGURASI_MODEM_KARSEL"), {QStringLiteral("1")}},
        {QStringLiteral("UPDATE_KONFIGURASI_MODEM_VELMOR"), {QStringLiteral("1")}},
        {QStringLiteral("USSD"), {QStringLiteral("1")}},
        {QStringLiteral("GET_TANGGAL_JAM_MODEM"), {QStringLiteral("1")}},
        {QStringLiteral("SEJARAH_SMS_KONTAK"), {QStringLiteral("7")}},
        {QStringLiteral("SMS_DETIL_INBOX"), {QString(), QStringLiteral("1")}},
        {QStringLiteral("SMS_DETIL_INBOX_FONT_BESAR"), {QString(), QStringLiteral("1")}},
        {QStringLiteral("GRUP_KONTAK"), {QStringLiteral("4"), QStringLiteral("Audit")}},
        {QStringLiteral("HAPUS_KONTAK_GRUP"), {QStringLiteral("5"), QStringLiteral("Kosong")}},
        {QStringLiteral("UPDATE_KONTAK"), {QStringLiteral("0"), QStringLiteral("1")}},
        {QStringLiteral("UPDATE_DIALOG_TEMPLATE"), {QStringLiteral("0"), QStringLiteral("0")}},
        {QStringLiteral("UPDATE_SMS_TERJADWAL"), {QStringLiteral("0"), QStringLiteral("0")}},
    };
    return args.value(name);
}

struct Finding {
    QString window;
    QString control;
    QString problem;
};

QString describe(const QWidget* w) {
    const QString name = w->objectName().isEmpty() ? QStringLiteral("-") : w->objectName();
    return name + QStringLiteral(" (") + QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(')');
}

// The part of a composite control (a spin box's or combo box's line edit, a table's header
// or corner button) belongs to the composite; a tab bar is read out by the text of its
// focused tab; a control with a focus proxy never takes the focus itself.
bool partOfAnother(const QWidget* w, const QWidget* window) {
    if (qobject_cast<const QTabBar*>(w) || w->focusProxy()) return true;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

bool isInput(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           (qobject_cast<const QTextEdit*>(w) && !static_cast<const QTextEdit*>(w)->isReadOnly()) ||
           (qobject_cast<const QPlainTextEdit*>(w) && !static_cast<const QPlainTextEdit*>(w)->isReadOnly());
}

QString accessibleNameOf(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).trimmed() : QString();
}

bool tabbable(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// Qt keeps only one radio button of an exclusive group in the Tab chain (the arrows move
// within the group): the group is reachable when that one can take the focus.
bool reachedThroughItsGroup(const QRadioButton* r) {
    if (!r->autoExclusive() || !r->parentWidget()) return false;
    for (const QRadioButton* o : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (o != r && o->autoExclusive() && o->isVisible() && o->isEnabled() && tabbable(o)) return true;
    return false;
}

// A control FocusBox marks when it has the focus (it never marks plain buttons or tabs).
bool markable(const QWidget* w) {
    if (!tabbable(w) || qobject_cast<const QTabBar*>(w)) return false;
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    return !b || b->isCheckable();
}

// The controls of one open window.
void checkControls(const QString& label, QWidget* window, std::vector<Finding>& out) {
    bool marks = false;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || partOfAnother(w, window)) continue;
        marks = marks || markable(w);
        if (tabbable(w) && accessibleNameOf(w).isEmpty())
            out.push_back({label, describe(w), QStringLiteral("no accessible name")});
        if (!tabbable(w) && w->isEnabled()) {
            const auto* b = qobject_cast<const QAbstractButton*>(w);
            const auto* r = qobject_cast<const QRadioButton*>(w);
            if ((b && b->shortcut().isEmpty() && !(r && reachedThroughItsGroup(r))) || (!b && isInput(w)))
                out.push_back({label, describe(w), QStringLiteral("not reachable by keyboard")});
        }
    }
    // A window of plain buttons only (a message box) has nothing the box would mark.
    if (marks && window->findChildren<FocusBox*>().isEmpty())
        out.push_back({label, QStringLiteral("(window)"), QStringLiteral("no FocusBox")});
}

// Counts how long the GUI thread went without running its timers.
class StallMeter {
public:
    StallMeter() {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.restart());
        });
        timer_.start(50);
    }
    qint64 longestMs() const { return longest_; }
    void reset() {
        clock_.restart();
        longest_ = 0;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

constexpr int kCloseWaitMs = 8000;   // the exit flag is polled about once a second
constexpr qint64 kStallMs = 4000;    // a loaded machine with sanitizers is slow, not frozen

class WindowsAudit : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (HasFatalFailure()) return;
        glo::FLAG_EXIT_PROGRAM = 0;
        ASSERT_TRUE(dbExec(QStringLiteral("insert into grup(id_grup, nama_grup) values(4, 'Audit'), (5, 'Kosong')")));
        ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone) values(7, 'Ani', '+62811')")));
        ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak_grup(id_kontak, id_grup) values(7, 4)")));
        ASSERT_TRUE(dbExec(QStringLiteral("insert into inbox(id_inbox, no_handphone, pesan_sms) values(1, '+62811', 'Halo')")));
        setHeadlessMessageAnswerer([this](const QString& caption, const QString& message, const QString&) {
            boxes_ << caption + QStringLiteral(": ") + message.simplified().left(80);
            return -1;
        });
        clearLibraryRegistrations();
        registerProgramLibraries();
        initRegisteredLibraries();
        registerPendingWindows();
    }
    void TearDown() override {
        glo::FLAG_EXIT_PROGRAM = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        killRegisteredLibraries();
        clearLibraryRegistrations();
        glo::FLAG_EXIT_PROGRAM = 0;
        setHeadlessMessageAnswerer({});
        SchemaDbTest::TearDown();
    }

    static QList<QWidget*> openWindows() {
        QList<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu*>(w) && !w->inherits("QTipLabel")) shown << w;
        return shown;
    }

    // Sets the exit flag and waits for the windows to go; those left are closed by hand.
    void expectClosedByExitFlag(const QString& label, const QList<QPointer<QWidget>>& windows) {
        glo::FLAG_EXIT_PROGRAM = 1;
        const auto gone = [&] {
            for (const auto& w : windows)
                if (w && w->isVisible()) return false;
            return true;
        };
        QTest::qWaitFor(gone, kCloseWaitMs);
        glo::FLAG_EXIT_PROGRAM = 0;
        for (const auto& w : windows) {
            if (!w || !w->isVisible()) continue;
            findings_.push_back({label, describe(w), QStringLiteral("still open %1 s after the exit flag").arg(kCloseWaitMs / 1000)});
            w->close();
            if (w && w->isVisible()) w->hide();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A modal window that runs inside an opener: checked, then closed by the exit flag.
    void checkModal(const QString& name) {
        if (inModal_) return;
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible()) return;
        inModal_ = true;
        ++modals_;
        const QString label = name + QStringLiteral(" > ") + describe(m);
        QTest::qWait(200);
        if (m) checkControls(label, m, findings_);
        expectClosedByExitFlag(label, {QPointer<QWidget>(m)});
        inModal_ = false;
    }

    // closesOnExit false: a window the shut-down closes itself (the main window).
    void audit(const QString& name, const std::function<void()>& open, bool closesOnExit = true) {
        std::cerr << "audit " << qPrintable(name) << std::endl;
        const QList<QWidget*> before = openWindows();
        QTimer modalWatch;
        QObject::connect(&modalWatch, &QTimer::timeout, [&] { checkModal(name); });
        modalWatch.start(20);
        const int modalsBefore = modals_;
        QElapsedTimer took;
        took.start();
        open();
        const qint64 openMs = took.elapsed();
        modalWatch.stop();
        if (modals_ == modalsBefore && openMs > kStallMs)
            findings_.push_back({name, QStringLiteral("(window)"), QStringLiteral("opening took %1 ms").arg(openMs)});

        QList<QPointer<QWidget>> opened;
        for (QWidget* w : openWindows())
            if (!before.contains(w)) opened << w;
        if (opened.isEmpty()) {
            if (modals_ == modalsBefore) notOpened_ << name;
            return;
        }
        stall_.reset();
        QTest::qWait(300);  // windows that load their rows after showing
        for (const auto& w : opened)
            if (w) checkControls(name, w, findings_);
        if (closesOnExit) expectClosedByExitFlag(name, opened);
        if (stall_.longestMs() > kStallMs)
            findings_.push_back({name, QStringLiteral("(window)"),
                                 QStringLiteral("GUI thread blocked for %1 ms").arg(stall_.longestMs())});
    }

    std::vector<Finding> findings_;
    QStringList notOpened_;
    QStringList boxes_;
    bool inModal_ = false;
    int modals_ = 0;
    StallMeter stall_;
};

TEST_F(WindowsAudit, EveryWindowIsNamedReachableMarkedAndClosesOnExit) {
    QStringList standIns;
    int audited = 0;
    for (const WindowTableRow& row : windowTable()) {
        if (row.pending) {
            standIns << row.name;
            continue;
        }
        ++audited;
        audit(row.name, [&] { openWindow(row.name, argumentsFor(row.name)); });
    }
    // Windows other windows open themselves, shown here on their own.
    struct Extra {
        const char* name;
        std::function<QWidget*()> make;
        bool closesOnExit = true;
    };
    const std::vector<Extra> extras = {
        {"AtCommandDialog", [] { return new kiz::AtCommandDialog(1); }},
        {"RuleForm", [] { return new lomitar::RuleForm(0, 0); }},
        {"GroupPicker", [] { return new lomitar::GroupPicker; }},
        {"ImportDialog", [] { return new lomitar::ImportDialog; }},
        {"RespondGlobalDialog", [] { return new lomitar::RespondGlobalDialog; }},
        {"ContactPicker", [] { return new sent::ContactPicker(true); }},
        {"DateIntervalDialog", [] { return new DateIntervalDialog(QStringLiteral("Audit")); }},
        {"CsvOptionsDialog", [] { return new CsvOptionsDialog(QString()); }},
        {"MaskingConfirmDialog", [] { return new MaskingConfirmDialog; }},
        {"MessageExDialog",
         [] { return new MessageExDialog(QStringLiteral("Lanjut?"), QStringLiteral("Audit"), MSG_QUESTION,
                                         QStringLiteral("Ya|Tidak"), 1, 0); }},
        {"WebServerWindow",
         [] {
             WebSettings settings;
             settings.port = 0;
             settings.logging = 0;
             return new WebServerWindow(settings);
         }},
        // Run from the command line, without the program's engines or its exit flag.
        {"ConfigDbWindow", [] { return new ConfigDbWindow; }, false},
    };
    // The libraries' own main windows and the masking prompts, run modal.
    const std::vector<std::pair<const char*, std::function<void()>>> modalExtras = {
        {"MAIN_KESPON", [] { MAIN_KESPON(); }},
        {"MAIN_EXTERNAL", [] { MAIN_EXTERNAL(); }},
        {"MAIN_WEB", [] { MAIN_WEB(); }},
        {"MAIN_TM_REPORT", [] { MAIN_TM_REPORT(); }},
        {"MAIN_REPORT", [] { MAIN_REPORT(); }},
        {"MAIN_MASK", [] { MAIN_MASK(); }},
        {"MASKING_LOGIN", [] { MASKING_LOGIN(QString(), QString()); }},
        {"MASKING_KONFIRMASI_PENGIRIMAN_SMS", [] { MASKING_KONFIRMASI_PENGIRIMAN_SMS(); }},
    };
    for (const auto& [name, run] : modalExtras) audit(QLatin1String(name), run);
    for (const Extra& e : extras)
        audit(
            QLatin1String(e.name),
            [&] {
                QWidget* w = e.make();
                w->setAttribute(Qt::WA_DeleteOnClose);
                w->show();
            },
            e.closesOnExit);
    for (QWidget* w : openWindows()) w->close();

    // The main window on its first page, on its contact and group forms, and locked.
    const struct {
        const char* name;
        const char* command;
        const char* password;
    } mainPages[] = {{"MAIN_WINDOW", nullptr, ""},
                     {"MAIN_WINDOW_KONTAK_BARU_EDIT", "KONTAK_BARU", ""},
                     {"MAIN_WINDOW_GRUP_BARU_EDIT", "GRUP_BARU", ""},
                     {"MAIN_WINDOW_LOCK", nullptr, "kunci"}};
    for (const auto& m : mainPages) {
        std::unique_ptr<MainWindow> main;
        glo::PASSWORD_UNLOCK.set(QLatin1String(m.password));
        audit(
            QLatin1String(m.name),
            [&] {
                main = std::make_unique<MainWindow>(std::function<void()>{});
                main->openStep();
                if (m.command) main->runCommand(QLatin1String(m.command));
                main->show();
            },
            false);
        main.reset();
        glo::PASSWORD_UNLOCK.set({});
        glo::FLAG_PROGRAM_LOCK = 0;
    }

    // The report: window x control.
    std::vector<Finding> failing, allowed;
    for (const Finding& f : findings_) {
        const QString window = f.window.section(QStringLiteral(" > "), 0, 0);
        (stillBeingBuilt().contains(window) ? allowed : failing).push_back(f);
    }
    const auto print = [](const char* title, const std::vector<Finding>& rows) {
        std::cout << title << " (" << rows.size() << ")\n";
        for (const Finding& f : rows)
            std::cout << "  " << qPrintable(f.window.leftJustified(40)) << " | "
                      << qPrintable(f.control.leftJustified(48)) << " | " << qPrintable(f.problem) << "\n";
    };
    std::cout << "windows opened: " << audited << ", modal windows met: " << modals_ << "\n";
    std::cout << "stand-ins: " << qPrintable(standIns.join(QStringLiteral(", "))) << "\n";
    std::cout << "opened nothing with the test's arguments: " << qPrintable(notOpened_.join(QStringLiteral(", ")))
              << "\n";
    print("findings in windows still being built", allowed);
    print("findings", failing);
    EXPECT_TRUE(failing.empty()) << failing.size() << " findings, see the table above";
    EXPECT_GT(audited, 40);
}

}  // namespace
}  // namespace tavo
