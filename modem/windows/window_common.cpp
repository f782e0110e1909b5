/*
 * Converts between the numbers and codes kept in settings and the text shown in form fields, and
 * builds the fields that go with them. In the date and time helpers blank text and 0 stand for
 * each other, while -1 marks text that is no valid value, so a caller can tell an empty field from
 * a typing error.
 */
#include "modem/windows/window_common.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "common/glo.h"
#include "utility/date_numbers.h"
#include "utility/vum.h"

namespace tavo::kiz {
namespace {
// The windows here read this once, when they set up their timer, so a change reaches only windows
// opened later.
int tickMs = 1000;
}

int windowTickMs() { return tickMs; }
void setWindowTickMs(int ms) { tickMs = ms; }

// The display order is not the order of the codes: index 1 is code "2". Look codes up by text, not
// by position.
std::vector<std::pair<QString, QString>> roleList() {
    if (glo::isEnglish())
        return {{QStringLiteral("OFF"), QStringLiteral("0")},
                {QStringLiteral("Send and Receive"), QStringLiteral("2")},
                {QStringLiteral("Receive"), QStringLiteral("1")}};
    return {{QStringLiteral("OFF/Mati"), QStringLiteral("0")},
            {QStringLiteral("Terima dan Kirim"), QStringLiteral("2")},
            {QStringLiteral("Terima"), QStringLiteral("1")}};
}

QString roleText(const QString& code) {
    for (const auto& [text, c] : roleList())
        if (c == code) return text;
    return {};
}

// Searches only the texts of the current language: "OFF" gives "0" in English but an empty string
// in Indonesian, so text read before a language switch may no longer be found.
QString roleCode(const QString& text) {
    for (const auto& [t, code] : roleList())
        if (t == text) return code;
    return {};
}

void infoBox(const QString& message) { MESSAGEEX(message, QStringLiteral("Tavo-SMS"), MSG_INFORMATION); }

QString resolvedPort(const QString& port) {
    const QString p = port.trimmed();
    if (p.isEmpty()) return p;
    // canonicalFilePath() is empty for a path that does not exist, so the name of an unplugged
    // device is kept as typed.
    const QString canonical = QFileInfo(p).canonicalFilePath();
    return canonical.isEmpty() ? p : canonical;
}

// "Modem 12" is cut after six characters and gives 12. "Modem x" gives 0, as toLong() returns 0
// when it fails. The range is not checked here.
long modemOfText(const QString& text) {
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1String("Modem "))) return 0;
    return t.mid(6).trimmed().toLong();
}

QString dateText(long day) {
    const QDate d = numberToDate(day);
    return day > 0 && d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

QString timeText(long t) {
    const QTime tm = numberToTime(t);
    return t > 0 && tm.isValid() ? tm.toString(QStringLiteral("HH:mm:ss")) : QString();
}

long dateNumber(const QString& text) {
    if (text.trimmed().isEmpty()) return 0;
    // The day must exist as well as fit the format: 31-02-2019 gives -1.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd-MM-yyyy"));
    return d.isValid() ? dateToNumber(d) : -1;
}

long timeNumber(const QString& text) {
    if (text.trimmed().isEmpty()) return 0;
    const QTime t = QTime::fromString(text.trimmed(), QStringLiteral("HH:mm:ss"));
    return t.isValid() ? timeToNumber(t) : -1;
}

namespace {
// An empty masked field still returns its separators, "--" or "::", which the parsers would answer
// with -1. Stripping them first lets the field count as blank, so the callers return 0.
bool blankMask(const QLineEdit* e) {
    QString t = e->text();
    t.remove(QLatin1Char('_')).remove(QLatin1Char('-')).remove(QLatin1Char(':'));
    return t.trimmed().isEmpty();
}
}  // namespace

long maskedDateNumber(const QLineEdit* field) {
    return blankMask(field) ? 0 : dateNumber(field->text().remove(QLatin1Char('_')));
}

long maskedTimeNumber(const QLineEdit* field) {
    return blankMask(field) ? 0 : timeNumber(field->text().remove(QLatin1Char('_')));
}

QLineEdit* dateEdit() {
    auto* d = new QLineEdit;
    // In a Qt mask 0 permits a digit without requiring it, so the field may stay empty.
    d->setInputMask(QStringLiteral("00-00-0000;_"));
    d->setToolTip(QStringLiteral("Format DD-MM-YYYY\ncontoh 31-12-2019"));
    return d;
}

QLineEdit* timeEdit() {
    auto* t = new QLineEdit;
    t->setInputMask(QStringLiteral("00:00:00;_"));
    t->setToolTip(QStringLiteral("Format HH:MM:SS\ncontoh 11:30:59"));
    return t;
}

QString numberText(long v) { return v == 0 ? QString() : QString::number(v); }

QLineEdit* numberEdit(int digits) {
    auto* e = new QLineEdit;
    // The length limit counts the minus sign too: with 14, a negative number has room for 13
    // digits.
    e->setMaxLength(digits);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), e));
    return e;
}

QLabel* buddy(const QString& text, QWidget* field) {
    auto* l = new QLabel(text);
    l->setBuddy(field);
    field->setAccessibleName(text.trimmed());
    return l;
}

}  // namespace tavo::kiz
