#pragma once
// "Mengganti Logo (gambar)": the user's own JPEG files for the about picture and the
// splash picture. Saving stores both settings together and then sets their globals.
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace tavo {

class KeyNavClass;

class LogoWindow : public QDialog {
    Q_OBJECT
public:
    explicit LogoWindow(QWidget* parent = nullptr);

    // The values the window holds (saved as they are).
    const QString& aboutValue() const { return about_; }
    const QString& splashValue() const { return splash_; }
    QLabel* aboutPicture() const { return aboutPicture_; }
    QLabel* splashPicture() const { return splashPicture_; }
    QPushButton* aboutButton() const { return changeAbout_; }
    QPushButton* splashButton() const { return changeSplash_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* closeButton() const { return close_; }
    // Where each picture shown now comes from (a file path or a built-in resource).
    const QString& aboutShown() const { return aboutShown_; }
    const QString& splashShown() const { return splashShown_; }

    // Both settings in one transaction, then the globals; true when stored (the window closes).
    bool save();

private:
    void choose(bool aboutPicture);
    void tick();

    QString about_, splash_;
    QString aboutShown_, splashShown_;
    QLabel* aboutPicture_ = nullptr;
    QLabel* splashPicture_ = nullptr;
    QPushButton* changeAbout_ = nullptr;
    QPushButton* changeSplash_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    KeyNavClass* keyNav_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace tavo
