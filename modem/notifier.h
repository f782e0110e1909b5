#pragma once
// What the engine tells the person at the screen: sounds, tray pop-ups and the detail
// window of a new SMS. The main program installs an implementation that talks to its
// tray; without one every call does nothing.
#include <QString>
#include <memory>

namespace tavo::kiz {

class EngineNotifier {
public:
    virtual ~EngineNotifier() = default;
    // Plays a sound file without waiting for it.
    virtual void playSound(const QString& /*path*/) {}
    // One tray pop-up (title, text) for a batch of incoming SMS.
    virtual void popup(const QString& /*title*/, const QString& /*text*/) {}
    // Opens the detail window of a stored inbox row; false when there is no window to open.
    virtual bool openInboxDetail(long /*idInbox*/, bool /*bigFont*/) { return false; }
};

// The file a sound setting names: empty for "Tanpa Suara" or nothing, the path itself when
// it is absolute (the loaded defaults are), else the name in the program's Suara folder.
QString soundFile(const QString& setting);

void setEngineNotifier(std::shared_ptr<EngineNotifier> notifier);
std::shared_ptr<EngineNotifier> engineNotifier();

}  // namespace tavo::kiz
