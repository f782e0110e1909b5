/*
 * Shows a text in a modal, read-only box and returns once it is closed, whichever way that
 * happens.
 */
#include "cmdline/windows/message_board.h"

#include <QDialog>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo::jexo {

void showMessageBoard(const QString& text) {
    QDialog board;
    board.setWindowTitle(QStringLiteral("Tavo-SMS Command Line Utility"));
    auto* layout = new QVBoxLayout(&board);
    auto* box = new QPlainTextEdit(&board);
    box->setObjectName(QStringLiteral("text"));
    box->setReadOnly(true);
    QFont font(QStringLiteral("Courier New"));
    // If Courier New is not installed, the hint makes Qt look for another fixed-width font.
    font.setStyleHint(QFont::Monospace);
    box->setFont(font);
    // Cuts only what the box shows; the string of the caller stays whole.
    box->setPlainText(text.left(1024));
    auto* close = new QPushButton(QStringLiteral(" &Keluar"), &board);
    QObject::connect(close, &QPushButton::clicked, &board, &QDialog::accept);
    layout->addWidget(box);
    layout->addWidget(close, 0, Qt::AlignRight);
    board.resize(640, 240);
    board.exec();
}

}  // namespace tavo::jexo
