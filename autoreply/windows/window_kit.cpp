/*
 * Builds the texts, messages and small groups of widgets that the settings windows of the
 * automatic answers are put together from. The language is looked up at each call, so a text keeps
 * the language it was built in until its caller builds it again. channelListText turns a stored
 * channel number into list text, and channelOfListText turns a chosen text back into a number. The
 * two box builders return plain structs of pointers to widgets owned through their Qt parents;
 * they connect no signals and choose no starting values, which leaves both to the calling window.
 */
#include "autoreply/windows/window_kit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/glo.h"
#include "common/glo_modem.h"
#include "database/modem_choice.h"
#include "utility/windows/exit_close.h"

namespace tavo::lomitar {

QString lt(const char* indonesian, const char* english) {
    return glo::isEnglish() ? QString::fromUtf8(english) : QString::fromUtf8(indonesian);
}

bool messageLanguageKnown() {
    const QString b = glo::BAHASA.get();
    return b.isEmpty() || b == glo::BAHASA_INDONESIA || b == glo::BAHASA_INGGRIS;
}

std::uint8_t say(const QString& indonesian, const QString& english, long kind, const QString& buttonsId,
                 const QString& buttonsEn, std::uint8_t defaultButton) {
    // Any other language value ends here with 0 and no message, although lt would still give the
    // Indonesian text. A caller that asks a question must read 0 as "no answer".
    if (!messageLanguageKnown()) return 0;
    const bool en = glo::isEnglish();
    return MESSAGEEX(en ? english : indonesian, QStringLiteral("Tavo-SMS"), kind, en ? buttonsEn : buttonsId,
                     defaultButton);
}

std::uint8_t sayOnly(const QString& text, long kind) { return MESSAGEEX(text, QStringLiteral("Tavo-SMS"), kind); }

void nameControl(QWidget* control, const QString& caption) {
    QString name = caption;
    // "&" marks the shortcut letter in a caption, and a screen reader should not get it: "&Simpan"
    // becomes "Simpan".
    name.remove(QLatin1Char('&'));
    control->setAccessibleName(name.trimmed());
}

QLabel* buddyLabel(const QString& caption, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    // As the label's buddy, the field gets the focus when the shortcut letter in the caption is
    // pressed.
    label->setBuddy(field);
    nameControl(field, caption);
    return label;
}

void closeOnExit(QWidget* window) { closeOnExitFlag(window); }

void setReplyFont(QPlainTextEdit* box, int size) {
    // The font is built anew from the system's fixed font each time, so only the size carries
    // over; other styling set on the box is lost.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(size);
    box->setFont(f);
}

void replyFontSmaller(QPlainTextEdit* box) {
    const int size = box->font().pointSize();
    // The bound is tested before the step, so the range holds for sizes on the ladder 10, 13, 16,
    // 19, 22, 25, which the default of setReplyFont starts: 13 goes to 10, and 10 stays.
    setReplyFont(box, size <= 10 ? 10 : size - 3);
}

void replyFontBigger(QPlainTextEdit* box) {
    const int size = box->font().pointSize();
    setReplyFont(box, size >= 25 ? 25 : size + 3);
}

QComboBox* channelListBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    // One string holds the whole list, divided by "|". split keeps empty parts, so a trailing "|"
    // would show as an empty entry.
    box->addItems(SET_LIST_MODEM(0).split(QLatin1Char('|')));
    return box;
}

QString channelListText(long channel) {
    if (glo::isModem(channel)) return QStringLiteral("Modem %1").arg(channel);
    if (channel == MODEM_OTOMATIS) return QStringLiteral("Otomatis");
    if (channel == MODEM_MASKING) return QStringLiteral("Masking");
    return {};
}

QString otomatisHint() {
    return QStringLiteral(
        "SMS akan diteruskan menggunakan jalur sesama operator untuk menghemat tarif. Modem yang digunakan sesuai "
        "dengan Seting Filter Prefix.");
}

long channelOfListText(const QString& text, long current, QString* hint) {
    // Cleared before any test, so that a hint from an earlier choice can't stay beside another
    // channel. Callers without a hint label pass null.
    if (hint) hint->clear();
    // Both languages are accepted here, while channelListText writes just "Otomatis".
    if (text == QLatin1String("Otomatis") || text == QLatin1String("Automatic")) {
        if (hint) *hint = otomatisHint();
        return MODEM_OTOMATIS;
    }
    if (text == QLatin1String("Masking")) return MODEM_MASKING;
    // Only this prefix is compared without regard to case; the two fixed names above must match
    // exactly.
    if (text.left(5).toLower() == QLatin1String("modem")) {
        // The number written from the seventh character on, up to three digits.
        QString digits;
        for (const QChar c : text.mid(6, 3)) {
            if (!c.isDigit()) break;
            digits += c;
        }
        // "Modem 12" gives "12" and so 12. With no digit in that place the text is empty and
        // toLong gives 0, not current.
        return digits.toLong();
    }
    return current;
}

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

ModemFilterBox modemFilterBox(const QString& intro, const QString& fixedCaption, QWidget* parent) {
    ModemFilterBox f{};
    f.box = new QGroupBox(lt(" Filter Modem : ", " Modem Filter :"), parent);
    auto* lf = new QVBoxLayout(f.box);
    lf->addWidget(wrapped(intro, f.box));
    f.same = new QRadioButton(QStringLiteral(" Sesuai dengan pesan diterima"), f.box);
    lf->addWidget(f.same);
    lf->addWidget(wrapped(QStringLiteral("Misal : SMS diterima oleh modem ke-1, akan diteruskan melalui modem ke-1."), f.box));
    // The row is made without a parent; addLayout below hands it to lf, which then owns it.
    auto* fixedRow = new QHBoxLayout;
    f.fixed = new QRadioButton(fixedCaption, f.box);
    f.channel = channelListBox(f.box);
    nameControl(f.channel, QStringLiteral("Pilihan modem"));
    fixedRow->addWidget(f.fixed);
    fixedRow->addWidget(f.channel);
    fixedRow->addStretch();
    lf->addLayout(fixedRow);
    // Starts empty; it is the place for the text that channelOfListText puts into its hint
    // argument.
    f.hint = wrapped(QString(), f.box);
    lf->addWidget(f.hint);
    // The group makes the two buttons exclude each other and lets the window ask one object which
    // is chosen. Neither is checked yet, so the window must set one from its stored setting.
    f.radios = new QButtonGroup(f.box);
    f.radios->addButton(f.same);
    f.radios->addButton(f.fixed);
    return f;
}

RepeatGuardBox repeatGuardBox(const QString& title, const QString& skipCaption, int minHours, int maxHours,
                              const QString& note, QWidget* parent) {
    RepeatGuardBox g;
    g.box = new QGroupBox(title, parent);
    auto* lr = new QVBoxLayout(g.box);
    g.skip = new QCheckBox(skipCaption, g.box);
    nameControl(g.skip, g.skip->text());
    lr->addWidget(g.skip);
    auto* hoursRow = new QHBoxLayout;
    g.hours = new QSpinBox(g.box);
    // The range has to stand before the window puts in a stored value: QSpinBox pulls a later
    // setValue into minHours..maxHours without saying so.
    g.hours->setRange(minHours, maxHours);
    hoursRow->addWidget(buddyLabel(QStringLiteral("pernah terkirim sejak"), g.hours, g.box));
    hoursRow->addWidget(g.hours);
    hoursRow->addWidget(new QLabel(QStringLiteral(" jam yang lalu."), g.box));
    hoursRow->addStretch();
    lr->addLayout(hoursRow);
    lr->addWidget(wrapped(note, g.box));
    return g;
}

}  // namespace tavo::lomitar
