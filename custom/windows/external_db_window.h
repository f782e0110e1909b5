#pragma once
// "Seting Database Eksternal - Vorskan Peldin": connection data of one customer's
// external database, kept as settings.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tavo {

class ExternalDbWindow : public QDialog {
    Q_OBJECT
public:
    explicit ExternalDbWindow(QWidget* parent = nullptr);
    // Stores the five fields; true when every one was stored.
    bool save();

private:
    QLineEdit* ip_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLineEdit* database_ = nullptr;
};

}  // namespace tavo
