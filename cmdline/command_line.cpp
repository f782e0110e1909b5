/*
 * Takes the words of a jexo command apart and puts out what the commands report. Options are
 * looked up by name, and the list and text helpers cut or sort their values to fixed limits,
 * keeping in SendOptions what went over so that a caller can tell the user. Reporter writes to the
 * console streams and, with windows on, shows a window as well.
 */
#include "cmdline/commands.h"
#include "utility/vum.h"
#include "cmdline/windows/message_board.h"
#include "utility/text_blanks.h"

namespace tavo::jexo {

const QString SEND_SYNTAX = QStringLiteral(
    "Syntax : Jexo Send -number=Phone_Number -modem=id_modem -prioritas=0_9 -text=Message\r\n"
    "Example : jexo Send -number=\"081234567890\" -text=\"Testing SMS.\"");

const QString PING_SYNTAX = QStringLiteral(
    "Syntax : Jexo Ping -ip=IP_Address -result=[RTO/REPLY] -number=Phone_Number -text=Message\r\n"
    "Example : jexo ping -ip=\"192.168.1.10 192.168.1.11\" -result=RTO -number=\"081234567890\" "
    "-text=\"Modem tidak dapat di-ping.\"");

CommandLine::CommandLine(QStringList words) : words_(std::move(words)) {}

QString CommandLine::command() const { return words_.isEmpty() ? QString() : words_.first().trimmed().toUpper(); }

// The first match wins and case is ignored: -NUMBER=0812 answers to "number". A missing option and
// one with nothing after "=" both give an empty text.
QString CommandLine::option(const QString& name) const {
    const QString prefix = u'-' + name + u'=';
    for (qsizetype i = 1; i < words_.size(); ++i)
        if (words_[i].startsWith(prefix, Qt::CaseInsensitive)) return words_[i].mid(prefix.size());
    return {};
}

// Keeps the first ten words and cuts each to 15 characters, the length of the longest dotted IPv4
// address.
QStringList splitList(const QString& text) {
    QStringList entries;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (entries.size() == 10) break;
        entries << word.left(15);
    }
    return entries;
}

// The place in the list decides first, so a word that is too long still uses up one of the ten. Of
// 12 words with a 16-character third one, 9 are accepted, 1 is too long and 2 are beyond ten.
void splitNumbers(const QString& text, SendOptions* options) {
    options->numbers.clear();
    options->beyondTen.clear();
    options->tooLong.clear();
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    options->given = int(words.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i >= 10) options->beyondTen << words[i];
        else if (words[i].size() > 15) options->tooLong << words[i];
        else options->numbers << words[i];
    }
}

// The length is that of the whole trimmed text, so a cut shows: 1700 letters leave 1600 in text
// and 1700 in textLength.
void setSendText(const QString& text, SendOptions* options) {
    options->text = trimBlanks(leftChars(text, 1600));
    options->textLength = int(trimBlanks(text).size());
}

// Returns the message to show, or an empty text when all is well, which includes an empty input.
QString checkNumberCharacters(const QString& numbers) {
    for (QChar c : numbers.trimmed())
        if (c != u'+' && c != u' ' && !(c >= u'0' && c <= u'9'))
            return QStringLiteral("NOMOR HANDPHONE MENGANDUNG SIMBOL.\r\nSETIAP NOMOR HANDPHONE PISAHKAN DENGAN SPASI.");
    return {};
}

QString consoleText(const QString& text) {
    QString s = text;
    // Done before the loop, which looks only for LF and would stop at a CR.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    while (s.endsWith(u'\n')) s.chop(1);
    return s;
}

void Reporter::info(const QString& text) {
    if (env_.out) *env_.out << consoleText(text) << Qt::endl;
}

void Reporter::error(const QString& text) {
    if (env_.err) *env_.err << consoleText(text) << Qt::endl;
}

void Reporter::messageBoard(const QString& text) {
    // Written before the window opens, so the text is already on the console while the window
    // waits.
    error(text);
    if (windows_) showMessageBoard(text);
}

void Reporter::messageBox(const QString& text, const QString& caption, long icon) {
    QString console = text;
    console.replace(u'|', u'\n');
    error(caption + QStringLiteral(": ") + console);
    if (windows_) MESSAGEEX(text, caption, icon);
}

}  // namespace tavo::jexo
