/*
 * Shows the FORCE question in a modal dialog and returns the choice as a bool. The two buttons end
 * the dialog through reject() and accept(), and only the latter yields true. A QApplication must
 * exist before the call.
 */
#include "cmdline/windows/force_window.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavo::jexo {

bool confirmForceWindow(const QString& text) {
    QDialog window;
    window.setWindowTitle(QStringLiteral("Tavo-SMS"));
    // Widgets and layouts end up owned by the dialog on the stack, so they are freed when the
    // function returns.
    auto* layout = new QVBoxLayout(&window);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(&window);
    icon->setPixmap(window.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    // replace() changes its string in place, hence the copy of the const text.
    auto* label = new QLabel(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")), &window);
    label->setWordWrap(true);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* leave = new QPushButton(QStringLiteral(" &Keluar"), &window);
    auto* go = new QPushButton(QStringLiteral(" &Okay, Lanjutkan"), &window);
    QObject::connect(leave, &QPushButton::clicked, &window, &QDialog::reject);
    QObject::connect(go, &QPushButton::clicked, &window, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(leave);
    buttons->addWidget(go);
    layout->addLayout(buttons);
    window.resize(520, 260);
    // Makes Enter in the fresh window decline, so a hasty key press deletes nothing.
    leave->setDefault(true);
    // Escape or closing the window also rejects, which the caller treats as a cancel.
    return window.exec() == QDialog::Accepted;
}

}  // namespace tavo::jexo
