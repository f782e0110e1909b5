/*
 * Declares a dialog of stacked pages with next and back buttons, a port table, a slot list and
 * flags for a running detection. The accessors hand out the dialog's own widgets, so calling code
 * can read and drive it directly.
 */
#pragma once
// "Panduan Koneksi Modem": detects the modems on the serial ports and gives one a free slot.
#include <QDialog>

// Forward declarations are enough because the widgets are held as pointers; code that uses what an
// accessor returns must include that widget's header.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;

namespace tavo::kiz {

// Without Q_OBJECT the class has no signals or slots of its own, but its methods can still be
// connected by member pointer or lambda.
class ConnectionWizard : public QDialog {
public:
    explicit ConnectionWizard(bool registered, QWidget* parent = nullptr);
    ~ConnectionWizard() override;

    // QStackedWidget counts its pages from 0, this number starts at 1.
    int page() const;  // 1..4
    QPushButton* nextButton() const { return next_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* detectButton() const { return detect_; }
    QCheckBox* autoBox() const { return auto_; }
    QTableWidget* portList() const { return ports_; }
    QComboBox* slotBox() const { return slots_; }
    QLineEdit* numberField() const { return number_; }
    QLabel* portLine() const { return portLine_; }
    bool detecting() const { return detecting_; }
    QString lastMessage() const { return lastMessage_; }

    void goNext();
    void goBack();
    void startDetection();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void setTexts();
    void tick();
    void prepareSummary();
    void apply();
    void autoConfigure();
    void redrawPorts();
    void message(const QString& text);
    QString selectedPort() const;

    long slot_ = 0;
    bool detecting_ = false;
    bool detectionStarted_ = false;
    bool titlePending_ = false;
    bool applied_ = false;
    QString textsFor_;
    QString lastMessage_;
    // These pointers have no initialisers, unlike the flags above, so the constructor must set
    // each one before an accessor reads it.
    QStackedWidget* pages_;
    QLabel* p1_[4];
    QLabel* p2_[4];
    QLabel* p3Top_;
    QLabel* p3Bottom_;
    QLabel* p4Top_;
    QLabel* modemName_;
    QLabel* portLine_;
    QLabel* slotText_;
    QLabel* operatorCaption_;
    QLabel* operator_;
    QLabel* numberCaption_;
    QTableWidget* ports_;
    QCheckBox* auto_;
    QPushButton* detect_;
    QComboBox* slots_;
    QLineEdit* number_;
    QPushButton* back_;
    QPushButton* next_;
    QTimer* timer_;
};

}  // namespace tavo::kiz
