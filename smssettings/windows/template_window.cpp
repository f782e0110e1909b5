/*
 * Builds the form for one SMS template, fills it from the database when a stored template is
 * changed, and writes it back on Save. The constructor lays out the fields, connects the signals,
 * then runs load() for mode 1 and sets the captions. save() takes both fields, refuses blank ones
 * with a message in the program's language, inserts or updates by mode, raises the shared refresh
 * flag and closes the dialog. A refusal keeps the dialog open with the typed text untouched.
 */
#include "smssettings/windows/template_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include "common/db.h"
#include "common/glo.h"
#include "database/windows/focus_box.h"
#include "common/glo_scheduler.h"
#include "database/sched_rows.h"
#include "smssettings/harlok.h"
#include "utility/vum.h"

namespace tavo::harlok {
namespace {
constexpr int kTitleMax = 40;
constexpr int kTextMax = 1600;
}  // namespace

TemplateWindow::TemplateWindow(int mode, qint64 id, QWidget* parent) : SettingsWindow(parent), mode_(mode), id_(id) {
    setObjectName(QStringLiteral("UPDATE_DIALOG_TEMPLATE"));
    setWindowTitle(QStringLiteral("Template"));
    auto* grid = new QGridLayout(this);
    auto* image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    grid->addWidget(image, 0, 0, 2, 1, Qt::AlignTop);
    title_ = new QLineEdit(this);
    title_->setMaxLength(kTitleMax);
    text_ = new QPlainTextEdit(this);
    // Tab moves on to the buttons instead of being typed into the message.
    text_->setTabChangesFocus(true);
    titleLabel_ = buddyLabel(QString(), title_, this);
    textLabel_ = buddyLabel(QString(), text_, this);
    grid->addWidget(titleLabel_, 0, 1);
    grid->addWidget(title_, 0, 2);
    grid->addWidget(textLabel_, 1, 1, Qt::AlignTop);
    grid->addWidget(text_, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    save_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    // With default and auto-default off on both buttons, Enter in the title field neither saves
    // nor cancels.
    save_->setDefault(false);
    save_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 2, 0, 1, 3);
    // QPlainTextEdit has no length limit of its own, so longer text is cut here. setPlainText()
    // fires textChanged again, but the nested call sees exactly kTextMax characters and stops. The
    // cursor then goes to the end, because setPlainText() puts it back at the start.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = text_->toPlainText();
        if (t.size() > kTextMax) {
            text_->setPlainText(t.left(kTextMax));
            text_->moveCursor(QTextCursor::End);
        }
    });
    connect(save_, &QPushButton::clicked, this, &TemplateWindow::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    ADD_THREAD_RECORD(KIND_DIALOG_TEMPLATE, this);
    if (mode_ == 1) load();
    // applyLabels() picks its texts by this field, so it is set first.
    labelsLanguage_ = glo::BAHASA_INDONESIA;
    applyLabels();
    relabel();
    resize(480, 300);
    new FocusBox(this);
}

void TemplateWindow::applyLabels() {
    // Every value other than English gives the Indonesian captions.
    const bool en = labelsLanguage_ == glo::BAHASA_INGGRIS;
    setCaption(titleLabel_, title_, en ? QStringLiteral("Title :") : QStringLiteral("Judul : "));
    setCaption(textLabel_, text_, en ? QStringLiteral("Message :") : QStringLiteral("Pesan : "));
    save_->setText(en ? QStringLiteral(" Save") : QStringLiteral(" Simpan"));
    cancel_->setText(en ? QStringLiteral(" Cancel") : QStringLiteral(" Batal"));
    save_->setAccessibleName(accessibleCaption(save_->text()));
    cancel_->setAccessibleName(accessibleCaption(cancel_->text()));
}

void TemplateWindow::load() {
    bool ok = false;
    QString error;
    const Rows rows = dbSelect(QStringLiteral("select nama_template, pesan_sms from template where id_template = ?"),
                               {id_}, &ok, &error);
    if (!ok) {
        WRITE_LOG(QStringLiteral("Update_Template.Window.Init ") + error);
        MESSAGEEX(error, QStringLiteral("Tavo-SMS"), MSG_EXCLAMATION);
        // An empty form must never overwrite the stored template.
        save_->setEnabled(false);
        return;
    }
    if (rows.empty()) return;
    // Both values are cut to the form's limits before they are set, so the textChanged handler,
    // already connected, has nothing left to cut.
    title_->setText(rows.front().value(0).toString().left(kTitleMax));
    text_->setPlainText(rows.front().value(1).toString().left(kTextMax));
}

void TemplateWindow::save() {
    const QString title = title_->text();
    const QString text = text_->toPlainText();
    const QString language = glo::BAHASA.get();
    QString refusal;
    if (language == glo::BAHASA_INDONESIA || language.isEmpty()) {
        // Trimming serves the check only: "   " is refused, while " Promo " is stored with its
        // spaces.
        if (title.trimmed().isEmpty())
            refusal = QStringLiteral("Judul harap diisi.");
        else if (text.trimmed().isEmpty())
            refusal = QStringLiteral("Pesan harap diisi.");
    } else if (language == glo::BAHASA_INGGRIS) {
        if (title.trimmed().isEmpty())
            refusal = QStringLiteral("Specify title first.");
        else if (text.trimmed().isEmpty())
            refusal = QStringLiteral("Message cannot be empty. Please fill");
    }
    if (!refusal.isEmpty()) {
        MESSAGEEX(refusal, QStringLiteral("Tavo-SMS"), MSG_INFORMATION);
        return;
    }
    if (mode_ == 0)
        INSERT_TEMPLATE(title, text);
    else if (mode_ == 1)
        UPDATE_TEMPLATE(long(id_), title, text);
    // Raised after the write, so that whoever reacts to the flag reads the table with the change
    // in it.
    glo::FLAG_TEMPLATE_REFRESH = 1;
    accept();
}

}  // namespace tavo::harlok
