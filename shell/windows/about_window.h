#pragma once
// "Informasi": the about picture, the system information the user can copy, the
// developer's page and, in one customer build, the button that changes the pictures.
#include <QDialog>
#include <QString>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace tavo {

class KeyNavClass;

// What the system information shows.
struct AboutFacts {
    QString operatingSystem;
    QString userName;
    QString databasePath;
    QString bufferPath;
    QString appPath;
    double ramTotalKb = 0;
    double ramUsedKb = 0;
    double ramFreeKb = 0;
    bool administrator = false;
    std::vector<QString> modems;  // modem 1 first: maker and model, or "OFF"
};
// The facts of this machine and of the running modems now.
AboutFacts currentAboutFacts();
// The text: one line per fact, labels padded to 21 and ": ", every line ending CR LF.
QString aboutSystemText(const AboutFacts& facts);

struct MemoryFigures {
    double totalKb = 0;
    double usedKb = 0;
    double freeKb = 0;
};
// Figures of a /proc/meminfo text: free is the memory available to programs.
MemoryFigures memoryFromMeminfo(const QString& meminfo);

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    const QString& systemText() const { return info_; }
    QLabel* picture() const { return picture_; }
    QTabWidget* tabs() const { return tabs_; }
    QPlainTextEdit* systemBox() const { return systemBox_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* picturesButton() const { return pictures_; }
    KeyNavClass* keyNav() const { return keyNav_; }

private:
    void showPicture();
    void copy();
    void changePictures();
    void tick();

    QString info_;
    QLabel* picture_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QPlainTextEdit* systemBox_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* pictures_ = nullptr;
    KeyNavClass* keyNav_ = nullptr;
    QTimer* timer_ = nullptr;
};

void registerAboutWindow();

}  // namespace tavo
