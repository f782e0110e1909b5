/*
 * Runs the web server behind a window and records its traffic. The constructor builds the log list
 * and the two text fields, then sets up the TCP server and the HTTP server, whose callbacks lead
 * back into the window. A handled request goes through request(), which fills the GET or POST
 * field and passes the text on to addLog(); a busy connection goes straight to addLog(). From
 * there the text becomes a list row and, depending on the logging level, a line in the log file.
 * Selecting a row copies its stored text back into one of the fields.
 */
#include "web/windows/web_server_window.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "common/glo.h"
#include "common/glo_paths.h"
#include "services/ulk.h"
#include "utility/vum.h"
#include "utility/windows/exit_close.h"
#include "utility/windows/focus_box.h"
#include "web/http_server.h"

namespace tavo {
namespace {

QPlainTextEdit* requestField(QWidget* parent, const QString& name) {
    auto* field = new QPlainTextEdit(parent);
    field->setReadOnly(true);
    field->setAccessibleName(name);
    // Zero means no limit on the number of lines, so a long request is kept whole.
    field->setMaximumBlockCount(0);
    return field;
}

// Folder of the file named by glo::LOG, or "Log" under the data folder when that is empty.
QString logFolder() {
    const QString log = glo::LOG.get();
    return log.isEmpty() ? QDir(dataFolder()).filePath(QStringLiteral("Log")) : QFileInfo(log).absolutePath();
}

}  // namespace

WebServerWindow::WebServerWindow(const WebSettings& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
    setObjectName(QStringLiteral("WebServer"));
    setWindowTitle(QStringLiteral("Caption"));
    new FocusBox(this);

    log_ = new QTreeWidget(this);
    log_->setColumnCount(4);
    log_->setHeaderLabels({QStringLiteral("IP"), QStringLiteral("Tanggal"), QStringLiteral("Jam"),
                           QStringLiteral("Keterangan")});
    log_->setRootIsDecorated(false);
    log_->setUniformRowHeights(true);
    log_->setAccessibleName(QStringLiteral("Log"));
    lastGet_ = requestField(this, QStringLiteral("GET"));
    lastPost_ = requestField(this, QStringLiteral("POST"));
    clear_ = new QPushButton(QStringLiteral("Clear"), this);
    clear_->setAccessibleName(QStringLiteral("Clear"));
    connect(clear_, &QPushButton::clicked, this, &WebServerWindow::clear);
    connect(log_, &QTreeWidget::currentItemChanged, this, &WebServerWindow::showRow);

    auto* getLabel = new QLabel(QStringLiteral("GET :"), this);
    getLabel->setBuddy(lastGet_);
    auto* postLabel = new QLabel(QStringLiteral("POST :"), this);
    postLabel->setBuddy(lastPost_);
    auto* grid = new QGridLayout(this);
    grid->addWidget(log_, 0, 0, 1, 2);
    grid->addWidget(getLabel, 1, 0);
    grid->addWidget(postLabel, 1, 1);
    grid->addWidget(lastGet_, 2, 0);
    grid->addWidget(lastPost_, 2, 1);
    grid->addWidget(clear_, 3, 1, Qt::AlignRight);

    // The date is read once here, so the window keeps writing to the same file for as long as it
    // lives.
    if (settings_.logging == 2)
        logFile_ = QDir(logFolder()).filePath(QStringLiteral("web-") + QDate::currentDate().toString(Qt::ISODate) +
                                              QStringLiteral(".txt"));

    // Both callbacks are set before listen(), so the first connection already finds them in place.
    tcp_ = new fep::LimitedTcpServer(settings_.maxConnections, this);
    tcp_->onBusy = [this](const QString& ip) { addLog(ip, QStringLiteral("500 Server Busy")); };
    http_ = new fep::HttpServer(this);
    http_->onRequest = [this](const QString& ip, const QString& text) { request(ip, text); };

    const QHostAddress address(settings_.address.trimmed());
    // A null address means the text could not be parsed; listen() is then not tried, and the error
    // branch gives its own reason because errorString() would have none.
    const bool listens = !address.isNull() && tcp_->listen(address, quint16(settings_.port));
    if (listens) {
        http_->bind(tcp_);
        // The port is asked of the server, since with a configured port 0 the system picks one.
        setWindowTitle(windowTitle() + QStringLiteral(" Port=") + QString::number(tcp_->serverPort()));
    } else {
        const QString reason = address.isNull() ? QStringLiteral("Alamat tidak valid.") : tcp_->errorString();
        const QString where = settings_.address.trimmed() + QStringLiteral(" port ") + QString::number(settings_.port);
        WRITE_LOG(QStringLiteral("WebServer Error. Tidak dapat membuka server pada ") + where + QStringLiteral(". ") +
                  reason);
        MESSAGEEX_NOWAIT(QStringLiteral("Web server tidak dapat berjalan pada alamat ") + where +
                             QStringLiteral(".\r\n") + reason,
                         QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
    }

    closeOnExitFlag(this);
}

WebServerWindow::~WebServerWindow() {
    if (tcp_) tcp_->close();
}

bool WebServerWindow::listening() const { return tcp_ && tcp_->isListening(); }
quint16 WebServerWindow::port() const { return listening() ? tcp_->serverPort() : 0; }
int WebServerWindow::openConnections() const { return tcp_ ? tcp_->openConnections() : 0; }

// Texts of three characters or fewer leave both fields alone but are still logged. The field gets
// the whole text, while the log row keeps at most MAX_DESCRIPTION characters.
void WebServerWindow::request(const QString& ip, const QString& text) {
    if (text.size() > 3) {
        if (text.left(4).toUpper() == QLatin1String("POST")) lastPost_->setPlainText(text);
        else lastGet_->setPlainText(text);
    }
    addLog(ip, text);
}

void WebServerWindow::addLog(const QString& ip, const QString& description) {
    if (settings_.logging <= 0) return;
    const QString who = ip.isEmpty() ? QString::number(port()) : ip.left(30);
    const QString text = description.left(MAX_DESCRIPTION);
    const QDateTime now = QDateTime::currentDateTime();
    // Escaping comes before the cut, so SHOWN_DESCRIPTION limits the escaped text. A plain
    // 5000-character request is stored as 4096 characters and shown as 255.
    auto* item = new QTreeWidgetItem({who, now.date().toString(QStringLiteral("dd-MM-yyyy")),
                                      now.time().toString(QStringLiteral("hh:mm:ss")),
                                      fep::escapeControls(text).left(SHOWN_DESCRIPTION)});
    // The unescaped text stays with the row for logDescription() and showRow().
    item->setData(3, Qt::UserRole, text);
    // New rows go in at index 0, so the oldest is last: at 501 rows the one at index 500 is
    // removed. takeTopLevelItem() hands over ownership, hence the delete.
    log_->insertTopLevelItem(0, item);
    while (log_->topLevelItemCount() > MAX_LOG_ROWS) delete log_->takeTopLevelItem(log_->topLevelItemCount() - 1);
    if (settings_.logging >= 2) writeLogFile(who, text);
}

void WebServerWindow::writeLogFile(const QString& ip, const QString& description) {
    if (logFile_.isEmpty()) return;
    QDir().mkpath(QFileInfo(logFile_).absolutePath());
    QFile f(logFile_);
    // If the file can't be opened the line is dropped, but the row in the list remains.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    // The permissions given to open() apply only when it creates the file; this call also
    // restricts one that already existed.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write((formatLogLine(ip + QStringLiteral("  ") + fep::escapeControls(description), QDateTime::currentDateTime()) +
             u'\n')
                .toUtf8());
}

int WebServerWindow::logRows() const { return log_->topLevelItemCount(); }

// A row out of range gives a null item and so an empty string.
QString WebServerWindow::logDescription(int row) const {
    const QTreeWidgetItem* item = log_->topLevelItem(row);
    return item ? item->data(3, Qt::UserRole).toString() : QString();
}

QString WebServerWindow::shownDescription(int row) const {
    const QTreeWidgetItem* item = log_->topLevelItem(row);
    return item ? item->text(3) : QString();
}

QString WebServerWindow::lastGet() const { return lastGet_->toPlainText(); }
QString WebServerWindow::lastPost() const { return lastPost_->toPlainText(); }

void WebServerWindow::clear() {
    log_->clear();
    lastGet_->clear();
    lastPost_->clear();
}

// Three letters decide the field: "POST /a" goes to the POST field, and anything else, "500 Server
// Busy" included, to the GET field.
void WebServerWindow::showRow() {
    const QTreeWidgetItem* item = log_->currentItem();
    // There may be no current item, as when the list is empty; the fields then keep their text.
    if (!item) return;
    const QString text = item->data(3, Qt::UserRole).toString();
    if (text.left(3).toUpper() == QLatin1String("POS")) lastPost_->setPlainText(text);
    else lastGet_->setPlainText(text);
}

}  // namespace tavo
