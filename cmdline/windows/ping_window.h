#pragma once
#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace tavo::jexo {

// "Tavo-SMS Command Utility": the log of a PING run.
class PingWindow : public QWidget {
public:
    PingWindow();
    void setLog(const QString& log);
    // Keeps the window up for about three seconds so the log can be read, then closes it.
    void finish();

private:
    QPlainTextEdit* log_;
};

}  // namespace tavo::jexo
