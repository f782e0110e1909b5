#pragma once
// Pieces the settings windows of the automatic answers share: texts by language,
// messages, labels, the exit timer, the reply box's font steps and the channel list.
#include <QString>
#include <cstdint>

#include "utility/vum.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace tavo::lomitar {

// Indonesian or English text by glo::BAHASA (Indonesian for any other value).
QString lt(const char* indonesian, const char* english);
// True when glo::BAHASA is empty, Indonesian or English: two-language messages show only then.
bool messageLanguageKnown();
// A two-language message ("Tavo-SMS"): the answer of MESSAGEEX, 0 when not shown.
std::uint8_t say(const QString& indonesian, const QString& english, long kind = MSG_INFORMATION,
                 const QString& buttonsId = {}, const QString& buttonsEn = {}, std::uint8_t defaultButton = 0);
// A message in one language only (shown whatever the language).
std::uint8_t sayOnly(const QString& text, long kind = MSG_INFORMATION);

// A label for field: its buddy, and the caption (without "&") as the field's accessible name.
QLabel* buddyLabel(const QString& caption, QWidget* field, QWidget* parent);
void nameControl(QWidget* control, const QString& caption);
// A word-wrapped label.
QLabel* wrapped(const QString& text, QWidget* parent);

// Closes window once glo::FLAG_EXIT_PROGRAM is set (checked every second).
void closeOnExit(QWidget* window);

// The reply boxes: fixed-pitch font of size 10, steps of 3 between 10 and 25.
void setReplyFont(QPlainTextEdit* box, int size = 10);
void replyFontSmaller(QPlainTextEdit* box);
void replyFontBigger(QPlainTextEdit* box);

// The channel drop list (SET_LIST_MODEM) and its texts.
QComboBox* channelListBox(QWidget* parent);
// The list text of a stored channel: "Modem n", "Otomatis", "Masking"; empty for others.
QString channelListText(long channel);
// The channel a chosen list text stands for: "Otomatis"/"Automatic" 9901 (hint set),
// "Masking" 9903, "Modem n" n (hint emptied); any other text keeps current (hint emptied).
long channelOfListText(const QString& text, long current, QString* hint = nullptr);
QString otomatisHint();

// The "Filter Modem" box of the reply and forward windows: the same modem as the received
// SMS, or a chosen channel with its hint below; intro is the box's first line.
struct ModemFilterBox {
    QGroupBox* box;
    QRadioButton* same;
    QRadioButton* fixed;
    QComboBox* channel;
    QLabel* hint;
    QButtonGroup* radios;  // the two radio buttons
};
ModemFilterBox modemFilterBox(const QString& intro, const QString& fixedCaption, QWidget* parent);

// The repeat guard of the reply and forward windows: skip when the same number and text
// went out within the last hours; note is the explanation below it.
struct RepeatGuardBox {
    QGroupBox* box;
    QCheckBox* skip;
    QSpinBox* hours;
};
RepeatGuardBox repeatGuardBox(const QString& title, const QString& skipCaption, int minHours, int maxHours,
                              const QString& note, QWidget* parent);

}  // namespace tavo::lomitar
