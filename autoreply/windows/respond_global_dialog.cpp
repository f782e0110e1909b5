/*
 * Builds a modal tabbed dialog from the auto-respond globals, lets the user edit the reply text,
 * the sending channel and the repeat guard, and writes them back as separate settings keys. The
 * constructor creates the widgets, fills them from the globals and then connects the channel list
 * and buttons. A pick in the channel list goes through channelChosen, which updates channel_ and
 * the hint; save later reads channel_ together with the radio buttons and the other fields. The
 * dialog closes as accepted only when save returns true, and Cancel leaves without calling save.
 */
#include "autoreply/windows/respond_global_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "autoreply/windows/answer_windows.h"
#include "autoreply/windows/window_kit.h"
#include "database/windows/focus_box.h"
#include "common/glo_settings.h"
#include "database/settings_table.h"
#include "utility/window_registry.h"
#include "utility/windows/placeholder_menu.h"

namespace tavo::lomitar {
namespace {

inline constexpr std::uint8_t KIND_AUTO_RESPOND_GLOBAL = 20;

}  // namespace

// Control creation must come before the loading of values, because the later steps use the member
// pointers directly. The child widgets get Qt parents inside this dialog, so they are destroyed
// with it and need no delete.
RespondGlobalDialog::RespondGlobalDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SETING_AUTO_RESPOND_GLOBAL"));
    setWindowTitle(lt("Seting Auto-Respond Global", "Global Settings Auto-Respond"));
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    outer->addWidget(tabs);

    // Rejection reply.
    auto* page1 = new QWidget(tabs);
    tabs->addTab(page1, lt("Balasan Penolakan", "Rejection Reply"));
    auto* l1 = new QVBoxLayout(page1);
    l1->addWidget(wrapped(
        lt("SMS yang akan dibalas ke pengirim, jika Kata Kunci benar, namun nomor pengirim tidak memenuhi syarat dalam "
           "Filter Pengirim. Berlaku untuk semua Auto-Respond.",
           "SMS to be sent to the sender. Keyword meet the condition, but the sender phone number does not qualify in "
           "the \"Sender Filter\". Applies to all Auto-Respond."),
        page1));
    reply_ = new QPlainTextEdit(page1);
    setReplyFont(reply_);
    l1->addWidget(buddyLabel(lt("Balasan : ", "Reply :"), reply_, page1));
    l1->addWidget(reply_);
    auto* tools = new QHBoxLayout;
    auto* smaller = new QPushButton(QStringLiteral("A-"), page1);
    smaller->setToolTip(lt("Kecilkan ukuran font", "Small Font"));
    nameControl(smaller, smaller->toolTip());
    auto* bigger = new QPushButton(QStringLiteral("A+"), page1);
    bigger->setToolTip(lt("Besarkan ukuran font", "Large Font"));
    nameControl(bigger, bigger->toolTip());
    // The menu is bound to reply_, so the text box has to exist before this point.
    menu_ = new PlaceholderMenu(reply_, this);
    auto* variabel = menu_->makeButton(page1);
    variabel->setText(lt("&Variabel", "&Variable"));
    variabel->setToolTip(lt("Variabel SMS", "Variable SMS"));
    tools->addWidget(smaller);
    tools->addWidget(bigger);
    tools->addWidget(variabel);
    tools->addStretch();
    l1->addLayout(tools);
    connect(smaller, &QPushButton::clicked, this, [this] { replyFontSmaller(reply_); });
    connect(bigger, &QPushButton::clicked, this, [this] { replyFontBigger(reply_); });
    connect(reply_, &QPlainTextEdit::textChanged, this, [this] {
        // The reply holds 1600 characters.
        const QString text = reply_->toPlainText();
        // The limit counts QString units, so a pasted text of 1700 is cut to its first 1600.
        // Signals are blocked during the replacement because setPlainText would otherwise enter
        // this handler again. Replacing the text resets the cursor, hence the move to the end.
        if (text.size() > 1600) {
            const QSignalBlocker block(reply_);
            reply_->setPlainText(text.left(1600));
            reply_->moveCursor(QTextCursor::End);
        }
    });

    // Channel.
    auto* page2 = new QWidget(tabs);
    tabs->addTab(page2, QStringLiteral(" Opsi  Modem"));
    auto* l2 = new QVBoxLayout(page2);
    auto* box = new QGroupBox(lt(" Filter Modem : ", " Modem Filter :"), page2);
    auto* lb = new QVBoxLayout(box);
    lb->addWidget(wrapped(QStringLiteral("Untuk SMS yang diterima, balas (reply) menggunakan modem :"), box));
    same_ = new QRadioButton(QStringLiteral(" Sesuai dengan pesan diterima"), box);
    lb->addWidget(same_);
    lb->addWidget(wrapped(QStringLiteral("Misal : SMS diterima oleh modem ke-1, akan diteruskan melalui modem ke-1."), box));
    auto* fixedRow = new QHBoxLayout;
    fixed_ = new QRadioButton(QStringLiteral(" Tertentu. Pilihan modem :"), box);
    channelBox_ = channelListBox(box);
    nameControl(channelBox_, QStringLiteral("Pilihan modem"));
    fixedRow->addWidget(fixed_);
    fixedRow->addWidget(channelBox_);
    fixedRow->addStretch();
    lb->addLayout(fixedRow);
    hint_ = wrapped(QString(), box);
    lb->addWidget(hint_);
    // The group makes the two choices exclusive. Both may start unchecked when the stored choice
    // is neither "1" nor "2", but once one is picked the user can only switch between them.
    auto* radios = new QButtonGroup(this);
    radios->addButton(same_);
    radios->addButton(fixed_);
    l2->addWidget(box);
    l2->addStretch();

    // Repeats.
    auto* page3 = new QWidget(tabs);
    tabs->addTab(page3, lt(" Lain-lain ", " Other"));
    auto* l3 = new QVBoxLayout(page3);
    auto* g2 = new QGroupBox(QStringLiteral(" Untuk menghindari pengulangan : "), page3);
    auto* lg = new QVBoxLayout(g2);
    skip_ = new QCheckBox(QStringLiteral(" Auto-Respond tidak dijalankan (SMS tidak dikirim) jika nomor penerima"), g2);
    lg->addWidget(skip_);
    auto* hoursRow = new QHBoxLayout;
    hours_ = new QSpinBox(g2);
    // The range is set before the stored value is loaded, and setValue clamps to it: a stored 0
    // appears as 1, a stored 30 as 24, and that clamped number is what save writes.
    hours_->setRange(1, 24);
    auto* hoursLabel = buddyLabel(QStringLiteral("dan isi pesan sudah pernah terkirim sejak"), hours_, g2);
    hoursRow->addWidget(hoursLabel);
    hoursRow->addWidget(hours_);
    hoursRow->addWidget(new QLabel(QStringLiteral(" jam yang lalu."), g2));
    hoursRow->addStretch();
    lg->addLayout(hoursRow);
    lg->addWidget(wrapped(QStringLiteral("Centang opsi diatas jika Auto Respond mengirim SMS ke penerima dengan nomor dan "
                                         "konten yang sama secara berulang. Hal ini untuk menghindari terjadinya "
                                         "pengulangan(looping)."),
                          g2));
    l3->addWidget(g2);
    l3->addStretch();

    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(lt(" &Simpan", "&Save"), this);
    auto* cancel = new QPushButton(lt(" &Batal", " &Cancel"), this);
    nameControl(save_, save_->text());
    nameControl(cancel, cancel->text());
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    // The values of the globals.
    reply_->setPlainText(glo::ISI_PESAN_AUTO_RESPOND_GLOBAL.get().left(1600));
    hours_->setValue(glo::AUTO_RESPOND_BATASAN_JAM_SKIP_IF_SENT.load());
    skip_->setChecked(glo::AUTO_RESPOND_FLAG_SKIP_IF_SENT.get() == QLatin1String("Y"));
    // "1" selects the receiving modem and "2" a fixed one. With another value both radios stay
    // clear, the list has no selection and channel_ keeps its initial 0.
    const QString choice = glo::AUTO_RESPOND_MODEM_KIRIM.get();
    same_->setChecked(choice == QLatin1String("1"));
    fixed_->setChecked(choice == QLatin1String("2"));
    if (choice == QLatin1String("1")) {
        channel_ = 1;
        channelBox_->setCurrentIndex(channelBox_->findText(QStringLiteral("Modem 1")));
    } else if (choice == QLatin1String("2")) {
        channel_ = glo::AUTO_RESPOND_MODEM_TERTENTU.load();
        // findText gives -1 when the list lacks the stored channel, which leaves the list without
        // a selection while channel_ still holds the stored number.
        channelBox_->setCurrentIndex(channelBox_->findText(channelListText(channel_)));
    } else {
        channelBox_->setCurrentIndex(-1);
    }
    // Setting the index in code does not emit textActivated, so channelChosen does not run for the
    // initial entry. Its number and hint are therefore set here by hand.
    if (channelBox_->currentText() == QLatin1String("Otomatis")) {
        channel_ = 9901;
        hint_->setText(otomatisHint());
    }

    connect(channelBox_, &QComboBox::textActivated, this, &RespondGlobalDialog::channelChosen);
    // A failed save leaves the dialog open with the user's input intact, so saving can be tried
    // again.
    connect(save_, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The widget context limits the shortcut to moments when the reply box has the focus, so it
    // does not act on the other fields.
    new QShortcut(QKeySequence::SelectAll, reply_, [this] { reply_->selectAll(); }, Qt::WidgetShortcut);
    ADD_THREAD_RECORD(KIND_AUTO_RESPOND_GLOBAL, this);
    new FocusBox(this);
    closeOnExit(this);
}

void RespondGlobalDialog::channelChosen(const QString& text) {
    QString hint;
    // The current channel is passed in along with the chosen text. The hint starts empty on each
    // call and is shown unconditionally, so a hint from the previous choice disappears when the
    // new one supplies none.
    channel_ = channelOfListText(text, channel_, &hint);
    hint_->setText(hint);
}

// Writes the keys one after another and stops at the first failure. Nothing here undoes keys
// already written, so a false result can mean that part of the settings was stored.
bool RespondGlobalDialog::save() {
    const QString choice = same_->isChecked() ? QStringLiteral("1") : fixed_->isChecked() ? QStringLiteral("2") : QString();
    // A failed write was shown by the store; nothing more is written then.
    if (!saveSetting(QStringLiteral("ARSMDMKRMOTO"), choice)) return false;
    // For "1" the channel key gets the fixed number 9902, whatever the list shows. For "2" it gets
    // channel_, for example 9901 after "Otomatis" was picked. With no radio checked the key is
    // left untouched.
    if (choice == QLatin1String("1")) {
        if (!saveSetting(QStringLiteral("AREMDMKE"), QStringLiteral("9902"))) return false;
    } else if (choice == QLatin1String("2")) {
        if (!saveSetting(QStringLiteral("AREMDMKE"), QString::number(channel_))) return false;
    }
    // The reply is cut to 1600 here too, so the stored length does not depend on the edit handler.
    // The check box is stored as "Y" or "T", and loading treats anything but "Y" as unchecked.
    const std::pair<const char*, QString> keys[] = {
        {"ARESPSNGLO", reply_->toPlainText().left(1600)},
        {"ARSMDMKRMOTO", choice},
        {"ARPBATASJAM", QString::number(hours_->value())},
        {"ARPSKIPJAM", skip_->isChecked() ? QStringLiteral("Y") : QStringLiteral("T")}};
    for (const auto& [key, value] : keys)
        if (!saveSetting(QLatin1String(key), value)) return false;
    say(QStringLiteral("Data telah disimpan."), QStringLiteral("Data has been saved."));
    return true;
}

}  // namespace tavo::lomitar

namespace tavo {

// Blocks in exec until the dialog is closed, which is why the dialog can live on the stack. The
// active window becomes its parent; when there is none, the dialog opens without a parent.
void SETING_AUTO_RESPOND_GLOBAL() {
    lomitar::RespondGlobalDialog dialog(QApplication::activeWindow());
    dialog.exec();
}

}  // namespace tavo
