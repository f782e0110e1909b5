#include "smssettings/windows/settings_window.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

#include "common/glo.h"

namespace tavo::harlok {

SettingsWindow::SettingsWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    exitTimer_ = new QTimer(this);
    exitTimer_->setInterval(1000);
    connect(exitTimer_, &QTimer::timeout, this, [this] {
        if (glo::FLAG_EXIT_PROGRAM.load() == 0) return;
        exitTimer_->stop();
        QTimer::singleShot(500, this, [this] { reject(); });
    });
    exitTimer_->start();
}

void SettingsWindow::relabel() {
    const QString want = glo::BAHASA.get();
    if (want != glo::BAHASA_INGGRIS && want != glo::BAHASA_INDONESIA) return;
    if (want == labelsLanguage_) return;
    labelsLanguage_ = want;
    applyLabels();
}

void SettingsWindow::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) relabel();
    QDialog::changeEvent(e);
}

QString lines(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

QString accessibleCaption(QString caption) {
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    while (caption.endsWith(QLatin1Char(':'))) caption = caption.chopped(1).trimmed();
    return caption;
}

QLabel* buddyLabel(const QString& caption, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(parent);
    setCaption(label, field, caption);
    return label;
}

void setCaption(QLabel* label, QWidget* field, const QString& caption) {
    label->setText(caption);
    if (field) {
        label->setBuddy(field);
        field->setAccessibleName(accessibleCaption(caption));
    }
}

}  // namespace tavo::harlok
