/*
 * Shows one received SMS and offers a reply or a forward. The constructor loads the record, builds
 * the read-only view, presets the reference and channel for a reply and then hides the compose
 * widgets inherited from the base window. showReply() brings those back, and recipientsJob()
 * supplies the sender as the only recipient. forward() leaves this window alone and opens a
 * separate KontakWindow with a hand-over made from the record.
 */
#include "compose/windows/detail_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "compose/windows/compose_windows.h"
#include "compose/windows/texts.h"

namespace tavo::sent {

DetailWindow::DetailWindow(long idInbox, bool largeFont)
    : ComposeWindow(KIND_SMS_DETIL_INBOX, T("JudulDetil", "Detil SMS Masuk")) {
    // If the SMS is not found the window still opens, but both buttons are disabled and
    // recipientsJob refuses.
    found_ = inboxDetail(idInbox, &detail_);
    auto* form = new QFormLayout;
    auto addField = [&](const char* key, const char* caption, const QString& value) {
        auto* v = new QLabel(value, this);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A label normally takes no focus; this lets the keyboard reach the value by Tab or by its
        // caption's shortcut.
        v->setFocusPolicy(Qt::StrongFocus);
        const QString c = T(key, caption);
        // The accessible name is the caption without shortcut mark and colon: "N&omor :" becomes
        // "Nomor".
        v->setAccessibleName(QString(c).remove(u'&').remove(QStringLiteral(" :")));
        auto* l = new QLabel(c, this);
        l->setBuddy(v);
        form->addRow(l, v);
        return v;
    };
    addField("DetilTanggal", "&Tanggal :", detail_.tanggal.date().toString(QStringLiteral("dd-MM-yyyy")));
    addField("DetilJam", "&Jam :", detail_.tanggal.time().toString(QStringLiteral("hh:mm:ss")));
    addField("DetilNomor", "N&omor :", detail_.number);
    addField("DetilKontak", "Ko&ntak :", detail_.name);
    // Modem 0 leaves the field empty instead of showing "Modem 0".
    addField("DetilModem", "Mo&dem :", detail_.modem ? QStringLiteral("Modem %1").arg(detail_.modem) : QString());
    recipientsArea()->addLayout(form);
    auto* msgLabel = new QLabel(T("DetilPesan", "&Pesan :"), this);
    message_ = new QPlainTextEdit(detail_.text, this);
    message_->setReadOnly(true);
    message_->setTabChangesFocus(true);
    message_->setAccessibleName(T("DetilPesanNama", "Pesan"));
    msgLabel->setBuddy(message_);
    recipientsArea()->addWidget(msgLabel);
    recipientsArea()->addWidget(message_, 1);
    auto* actions = new QHBoxLayout;
    reply_ = new QPushButton(T("Balas", "B&alas"), this);
    reply_->setAccessibleName(T("BalasNama", "Balas"));
    forward_ = new QPushButton(T("Teruskan", "&Teruskan"), this);
    forward_->setAccessibleName(T("TeruskanNama", "Teruskan"));
    actions->addWidget(reply_);
    actions->addWidget(forward_);
    actions->addStretch();
    recipientsArea()->addLayout(actions);
    connect(reply_, &QPushButton::clicked, this, &DetailWindow::showReply);
    connect(forward_, &QPushButton::clicked, this, &DetailWindow::forward);
    reply_->setEnabled(found_);
    forward_->setEnabled(found_);

    // The reply: to the sender, through the modem that received the SMS when it can send.
    refId_ = detail_.id;
    // A forward carries the same "I" reference; ikon_ differs, "R" here and "F" in KontakWindow.
    refFlag_ = QStringLiteral("I");
    ikon_ = QStringLiteral("R");
    if (channelCanSend(detail_.modem)) setChannel(detail_.modem);
    if (largeFont) {
        QFont f = font();
        // A 10 point font becomes 16 point, and child widgets without a font of their own inherit
        // it.
        f.setPointSizeF(f.pointSizeF() * 1.6);
        setFont(f);
    }
    // The reply part stays hidden until "Balas".
    for (QWidget* w : {static_cast<QWidget*>(textEdit()), static_cast<QWidget*>(counterLabel()),
                       static_cast<QWidget*>(channelBox()), static_cast<QWidget*>(flashBox()),
                       static_cast<QWidget*>(sendButton())})
        w->setVisible(false);
    // These labels belong to the base window, so they are recognised by the widget they serve. The
    // label of the message view has another buddy and stays visible.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == textEdit() || l->buddy() == channelBox()) l->setVisible(false);
    // The button is found by its accessible name, so a change of that name would leave it visible
    // before "Balas".
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->accessibleName() == QLatin1String("Variabel")) b->setVisible(false);
    reply_->setFocus();
}

void DetailWindow::showReply() {
    // Shows again whatever direct child was hidden. Deeper widgets are left to their own parents,
    // and menus are passed over because making one visible would pop it up.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->isHidden() && w->parentWidget() == this && !qobject_cast<QMenu*>(w)) w->setVisible(true);
    textEdit()->setFocus();
}

QWidget* DetailWindow::forward() {
    // ID together with REFERENSI "I" is what makes KontakWindow keep a reference to this SMS. No
    // number is handed over.
    ComposeHandover h;
    h.ID = detail_.id;
    h.PESAN = detail_.text;
    h.ID_HARDWARE = detail_.modem;
    h.REFERENSI = QStringLiteral("I");
    return openKontakWindow(h, true);
}

bool DetailWindow::recipientsJob(std::function<std::vector<Recipient>()>* job) {
    if (!found_) return false;
    // The job captures a copy of the number alone, so it does not depend on this window when it
    // runs.
    const QString number = detail_.number;
    *job = [number] { return std::vector<Recipient>{{number, {}, {}}}; };
    return true;
}

}  // namespace tavo::sent
