#pragma once
// What the engine tells the person at the screen: sounds, tray pop-ups, the detail window
// of a new SMS, lists to refresh and requests finished. The program installs
// engineEvents(), which turns every call into a signal that the program and the windows
// connect on the GUI thread (queued: the engine calls from its own threads). Without an
// installed notifier every call does nothing.
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace tavo::kiz {

// What changed, for refreshList.
enum class EngineList : int {
    Inbox = 1,           // inbox rows (an SMS replied or forwarded)
    SentJadwal = 2,      // scheduled SMS
    StatusBar = 3,       // the modem status words
    AvailablePorts = 4,  // the list of detected ports
};

class EngineNotifier {
public:
    virtual ~EngineNotifier() = default;
    // Plays a sound file without waiting for it.
    virtual void playSound(const QString& /*path*/) {}
    // One tray pop-up (title, text) for a batch of incoming SMS.
    virtual void popup(const QString& /*title*/, const QString& /*text*/) {}
    // Opens the detail window of a stored inbox row; false when there is no window to open.
    virtual bool openInboxDetail(long /*idInbox*/, bool /*bigFont*/) { return false; }
    // A list or display shows stale data (its refresh flag is set as well).
    virtual void refreshList(EngineList /*list*/) {}
    // Modem n finished a request with this result (REQUESTCOMPLETED is set as well).
    virtual void requestFinished(int /*modem*/, int /*result*/) {}
};

// The notifier of the program: each call is a signal. Connect with a receiver that lives
// on the GUI thread, e.g. connect(kiz::engineEvents().get(), &kiz::EngineEvents::
// requestCompleted, this, [this](int modem, int result) { ... });
class EngineEvents : public QObject, public EngineNotifier {
    Q_OBJECT
public:
    void playSound(const QString& path) override { emit soundRequested(path); }
    void popup(const QString& title, const QString& text) override { emit popupRequested(title, text); }
    // True when a receiver is connected and the detail window is built (a stand-in is not opened).
    bool openInboxDetail(long idInbox, bool bigFont) override;
    void refreshList(EngineList list) override { emit listRefreshRequested(int(list)); }
    void requestFinished(int modem, int result) override { emit requestCompleted(modem, result); }

signals:
    void soundRequested(const QString& path);
    void popupRequested(const QString& title, const QString& text);
    void inboxDetailRequested(qlonglong idInbox, bool bigFont);
    void listRefreshRequested(int list);  // an EngineList
    void requestCompleted(int modem, int result);
};

// The one EngineEvents of the process (created on first use; make the first call on the
// GUI thread).
std::shared_ptr<EngineEvents> engineEvents();
// The name of the detail window the engine opens for a new SMS.
QString inboxDetailWindowName(bool bigFont);

// The file a sound setting names: empty for "Tanpa Suara" or nothing, the path itself when
// it is absolute (the loaded defaults are), else the name in the program's Suara folder.
QString soundFile(const QString& setting);

void setEngineNotifier(std::shared_ptr<EngineNotifier> notifier);
std::shared_ptr<EngineNotifier> engineNotifier();

// Sets REQUESTCOMPLETED[n] to result and tells the notifier.
void completeRequest(int n, std::uint8_t result);
// Tells the notifier that a list is stale (after its flag was set).
void notifyListChanged(EngineList list);

}  // namespace tavo::kiz
