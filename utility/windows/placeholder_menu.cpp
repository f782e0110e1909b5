/*
 * Offers message placeholders in a menu and inserts the chosen one into a text control. A fixed
 * table holds the Indonesian and English forms, and ten free fields take their text from the
 * current captions. The menu is filled once, in the constructor, and each entry keeps only its
 * item name. A choice goes through choose(), which looks the text up again by that name and passes
 * it to insertPlaceholder().
 */
#include "utility/windows/placeholder_menu.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include "common/glo.h"
#include "common/glo_settings.h"
#include "utility/vum.h"

namespace tavo {
namespace {

// One placeholder in both languages: the name identifies the menu entry and is used for the
// lookup, the text is what goes into the message.
struct Fixed {
    const char* idName;
    const char* idText;
    const char* enName;
    const char* enText;
};

// The order here is the order in the menu. No name occurs twice, in either language, so
// placeholderForName() can find the row without knowing the language.
constexpr Fixed FIXED[] = {
    {"sapaan", "<SAPAAN>", "greeting", "<GREETING>"},
    {"nama", "<NAMA>", "name", "<NAME>"},
    {"alamat", "<ALAMAT>", "address", "<ADDRESS>"},
    {"kota", "<KOTA>", "city", "<CITY>"},
    {"kodepos", "<KODEPOS>", "zip", "<ZIP>"},
    {"propinsi", "<PROPINSI>", "province", "<PROVINCE>"},
    {"no_handphone", "<NOMORHP>", "phonenumber", "<PHONENUMBER>"},
    {"agama", "<AGAMA>", "religion", "<RELIGION>"},
    {"jk", "<JK>", "gender", "<GENDER>"},
    {"tgl_lahir", "<TGLLAHIR>", "birthdate", "<BIRTHDATE>"},
    {"keterangan", "<KETERANGAN>", "description", "<DESCRIPTION>"},
};

// k counts from 1. A caption " Field 1 " becomes "<FIELD 1>", and a k without a caption gives
// "<>".
QString fieldPlaceholder(int k) {
    const QStringList captions = fieldCaptions();
    const QString caption = k >= 1 && k <= captions.size() ? captions[k - 1] : QString();
    return u'<' + caption.trimmed().toUpper() + u'>';
}

}  // namespace

std::vector<PlaceholderItem> placeholderItems() {
    std::vector<PlaceholderItem> items;
    const QString lang = glo::BAHASA.get();
    // An unset language counts as Indonesian.
    const bool indonesian = lang.isEmpty() || lang == glo::BAHASA_INDONESIA;
    if (!indonesian && lang != glo::BAHASA_INGGRIS) return items;
    for (const Fixed& f : FIXED)
        items.push_back(indonesian ? PlaceholderItem{QString::fromLatin1(f.idName), QString::fromLatin1(f.idText)}
                                   : PlaceholderItem{QString::fromLatin1(f.enName), QString::fromLatin1(f.enText)});
    // These names must stay the same as those built in placeholderForName(), or a chosen field
    // would no longer be found.
    for (int k = 1; k <= 10; ++k) items.push_back({QStringLiteral("field%1").arg(k), fieldPlaceholder(k)});
    return items;
}

QString placeholderForName(const QString& name) {
    for (const Fixed& f : FIXED) {
        // The name decides the language, not the current setting: "nama" gives "<NAMA>" and "name"
        // gives "<NAME>" at any time. The match is exact, including case.
        if (name == QLatin1String(f.idName)) return QString::fromLatin1(f.idText);
        if (name == QLatin1String(f.enName)) return QString::fromLatin1(f.enText);
    }
    for (int k = 1; k <= 10; ++k)
        if (name == QStringLiteral("field%1").arg(k)) return fieldPlaceholder(k);
    return {};
}

void insertPlaceholder(QWidget* target, const QString& placeholder, int capacity) {
    if (placeholder.isEmpty() || !target) return;
    QString text;
    int p = 0;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        text = plain->toPlainText();
        p = plain->textCursor().selectionStart();
    } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        text = rich->toPlainText();
        p = rich->textCursor().selectionStart();
    } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
        text = line->text();
        // QLineEdit reports -1 as selection start when nothing is selected, hence the cursor
        // position. The text cursors above need no such case, as their selection start is then the
        // cursor position.
        p = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    } else {
        return;
    }
    // Selected text is kept and ends up behind the placeholder. With "Halo Budi" and position 5,
    // "<NAMA>" gives "Halo <NAMA>Budi" and the caret goes to 11. Whatever exceeds the capacity is
    // cut from the end.
    const QString joined = (text.left(p) + placeholder + text.mid(p)).left(capacity);
    // Limited to the new length, since the cut may remove part of the placeholder and the caret
    // can't stand beyond the end.
    const int caret = std::min<int>(p + placeholder.size(), joined.size());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        // Replacing the whole text moves the cursor to the start and clears the undo history, so
        // the caret is set again afterwards.
        plain->setPlainText(joined);
        QTextCursor c = plain->textCursor();
        c.setPosition(caret);
        plain->setTextCursor(c);
    } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        rich->setPlainText(joined);
        QTextCursor c = rich->textCursor();
        c.setPosition(caret);
        rich->setTextCursor(c);
    } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
        line->setText(joined);
        line->setCursorPosition(caret);
    }
    target->setFocus();
}

PlaceholderMenu::PlaceholderMenu(QWidget* target, QWidget* parent)
    : QObject(parent), target_(target), menu_(new QMenu(parent)) {
    menu_->setAccessibleName(QStringLiteral("Variabel"));
    for (const PlaceholderItem& item : placeholderItems()) {
        QAction* a = menu_->addAction(item.text);
        a->setObjectName(item.name);
        // A copy for the lambda, which outlives the loop's item.
        const QString name = item.name;
        connect(a, &QAction::triggered, this, [this, name] { choose(name); });
    }
}

QPushButton* PlaceholderMenu::makeButton(QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("&Variabel"), parent);
    b->setAccessibleName(QStringLiteral("Variabel"));
    // The button doesn't take ownership; the menu belongs to the parent given to the constructor,
    // and several buttons can share it.
    b->setMenu(menu_);
    return b;
}

void PlaceholderMenu::choose(const QString& name) {
    insertPlaceholder(target_, placeholderForName(name), 1600);
}

}  // namespace tavo
