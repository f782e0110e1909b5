#pragma once
// The main window: pages of the lists, status bar with the modem status words, the
// tray icon and the timer that closes the window once the program exits.
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "app/windows/list_look.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QUrl;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QTreeWidget;

class QMouseEvent;
class QShowEvent;
class QLineEdit;
class QPushButton;

namespace tavo {

class ContactFormPage;
class GroupFormPage;
class ListPage;
class KeyNavClass;
class ListRefresh;
class TaskPanel;

// What the commands reach outside the window; tests replace them.
struct MainWindowHooks {
    // openWindow of the window table (name, arguments, caption of the item or button).
    std::function<bool(const QString& name, const QStringList& args, const QString& caption)> openWindow;
    // Opens an address or a file in the desktop's program for it.
    std::function<bool(const QUrl& url)> openUrl;
    // The wait for a masking balance request (DLG_PROGRESS_MASKING mode 1); false when left early.
    std::function<bool(const QString& text, std::function<bool()> raise)> balanceWait;
    // Shows a popup menu and gives the name of the chosen item ("" when none was chosen).
    std::function<QString(QMenu* menu)> popup;
};

// Empties every global of the compose hand-over (the modem, reference and interval kind
// included, which CLEAR_GLO_TEMP_SMS leaves).
void clearComposeHandover();

// Whether a tray can hold the icon now (tests replace it); the default asks the desktop.
void setTrayProbe(std::function<bool()> probe);
// The pause before a failed placing of the tray icon is tried again (5000 ms).
void setTrayRetryMs(int ms);

// The tasks of the task panel, in order.
struct TaskSpec {
    const char* group;
    const char* caption;
    const char* toolTip;
    bool visible;       // after the initialisation
    const char* page;   // shows this page, or
    const char* press;  // presses this control, or
    const char* window; // opens this window of the compose library
};
const std::vector<TaskSpec>& taskSpecs();

class MainWindow : public QMainWindow {
public:
    // shutdownRequest: starts the orderly shut-down (from the tray menu, the close box
    // without a tray, or a termination signal); the window closes once it is done.
    explicit MainWindow(std::function<void()> shutdownRequest, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Open step: first tick after one second, flags for the other threads.
    void openStep();
    // Lets the window close (after the shut-down) and closes it.
    void permitClose();

    // A balloon notice for the tray icon, shown by the next tick (any thread).
    static void requestBalloon(const QString& title, const QString& text);

    QTabWidget* sheet() const { return sheet_; }
    // The page of a list, and any page of the sheet by its name ("TAB_INBOX").
    ListPage* listPage(ListKind kind) const { return lists_[static_cast<size_t>(kind)]; }
    QWidget* page(const QString& name) const;
    // The refresh walk of the tick, and its visible-page number.
    void refreshLists();
    int visibleTab() const;
    // Re-fills a drop list of the contact form (rows 9 to 11 of the walk: DROP_PROPINSI, ...).
    void setDropListRefill(std::function<void(int)> refill) { dropListRefill_ = std::move(refill); }
    // Headers of the contact list's ten own fields from their captions.
    void labelContactFields();
    QString statusText() const;
    int timerInterval() const;
    bool trayShown() const;
    QMenu* trayMenu() const { return trayMenu_; }
    // A tray menu item picked (by its name: "ShowSelected", "status_modem", ...).
    void trayPicked(const QString& item);

    // The embedded forms.
    ContactFormPage* contactForm() const { return contactForm_; }
    GroupFormPage* groupForm() const { return groupForm_; }

    // The program lock (KUNCI_PROGRAM), its unlock (BUKA_KUNCI_PROGRAM) and the lock page's
    // button; locked while glo::FLAG_PROGRAM_LOCK is 1.
    void lockProgram();
    void unlockProgram();
    void unlockPressed();
    QLineEdit* lockPasswordField() const { return lockPassword_; }
    QPushButton* unlockButton() const { return unlockButton_; }

    // Commands: every menu item, list button and hidden button is an action named by its
    // control label; running one runs its command.
    QAction* action(const QString& label) const;
    void runCommand(const QString& label);
    void setHooks(MainWindowHooks hooks);
    TaskPanel* taskPanel() const { return taskPanel_; }
    KeyNavClass* keyNav() const { return keyNav_; }
    // A task of the panel clicked (task id as added; kind 1 acts).
    void taskClicked(int group, int task, int kind, bool expanded);
    // Shows a page of the sheet as a page change by the user does.
    void showPage(const QString& name);
    // The page the contact and group forms go back to after saving.
    QString tabKembali() const { return tabKembali_; }
    void setTabKembali(const QString& page) { tabKembali_ = page; }
    QMenu* outboxDeleteMenu() const { return outboxDeleteMenu_; }
    QMenu* outboxSolutionMenu() const { return outboxSolutionMenu_; }
    QToolButton* outboxEngineButton() const { return outboxEngine_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void buildForms();
    void buildLockPage();
    void placeTray();
    bool trayItemAllowed();
    void keepOnScreen();
    void showForm(const QString& name);
    void formDone();
    void rereadList(ListKind kind);
    void buildMenus();
    void buildTaskPanel();
    void buildButtons();
    void buildCommands();
    QAction* addCommand(QWidget* owner, const QString& label, const QString& caption, const QString& toolTip = {});
    bool open(const QString& name, const QStringList& args, const QString& caption);
    bool openUrl(const QUrl& url);
    QString choose(QMenu* menu);
    void openInstallationUrl(const QString& key, const QString& caption);
    bool deletePasswordOk(const QString& caption);
    void deleteAll(const QString& caption, const QString& key, bool password, const QString& callerCaption);
    void focusList(ListKind kind);
    void deleteTemplate();
    void deleteSchedule();
    void spamToInbox(bool move);
    void outboxEngine();
    void outboxSolution();
    void outboxDelete();
    void resendFailed();
    void maskingBalance();
    void maskingWebLogin();
    void printSchedules();
    void handOver(const QString& label);
    void tick();
    void refreshStatusBar();
    void showBalloons();

    std::function<void()> shutdownRequest_;
    QTabWidget* sheet_ = nullptr;
    QLabel* modemStatus_ = nullptr;
    QTimer* timer_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QTimer* trayRetry_ = nullptr;
    ContactFormPage* contactForm_ = nullptr;
    GroupFormPage* groupForm_ = nullptr;
    QLineEdit* lockPassword_ = nullptr;
    QPushButton* unlockButton_ = nullptr;
    std::array<ListPage*, LIST_COUNT> lists_{};
    std::unique_ptr<ListRefresh> refresh_;
    std::function<void(int)> dropListRefill_;
    TaskPanel* taskPanel_ = nullptr;
    KeyNavClass* keyNav_ = nullptr;
    std::vector<int> taskIds_;  // task id of each row of taskSpecs()
    QWidget* programmingPage_ = nullptr;
    QMenu* outboxDeleteMenu_ = nullptr;
    QMenu* outboxSolutionMenu_ = nullptr;
    QToolButton* outboxEngine_ = nullptr;
    MainWindowHooks hooks_;
    std::map<QString, std::function<void()>> commands_;
    QString tabKembali_ = QStringLiteral("TAB_KONTAK");
    bool closePermitted_ = false;
    bool closing_ = false;
};

// The splash shown while the window sets itself up; closes after 3 s or on a click.
class SplashWindow : public QWidget {
public:
    SplashWindow();

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// Text of the status bar's modem part: "M<n>: <word>" for each modem not switched off,
// with the signal of modems 1 to 8 beside it ("M1: Ready 23").
QString modemStatusText();
// Signal text of a modem: the signal as a whole number, "??" for 0.
QString modemSignalText(int modem);
// Lowest id of a list's day filter ("(INBLISTTPS:id_inbox >= 120)" gives 120; none 0).
qint64 dayFilterMinId(const QString& filter);

}  // namespace tavo
