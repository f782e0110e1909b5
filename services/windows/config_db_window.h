#pragma once
#include <QDialog>

class QComboBox;
class QLabel;

namespace tavo {

// Window to choose the database server's port.
class ConfigDbWindow : public QDialog {
    Q_OBJECT
public:
    explicit ConfigDbWindow(QWidget* parent = nullptr);
    QComboBox* portField() const { return port_; }
    void save();

private:
    QComboBox* port_ = nullptr;
    QLabel* text_ = nullptr;
};

}  // namespace tavo
