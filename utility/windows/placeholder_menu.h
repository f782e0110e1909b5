#pragma once
// The "Variabel" pop-up of message placeholders: built with the language and the free
// field captions of the moment its window opens; choosing an item puts the
// placeholder in front of the selection of the text control.
#include <QObject>
#include <QString>
#include <vector>

class QMenu;
class QPushButton;
class QWidget;

namespace tavo {

struct PlaceholderItem {
    QString name;  // "nama", "field1", ...
    QString text;  // "<NAMA>", "<FIELD 1>", ...
};

// Items for the current glo::BAHASA and captions; none for an unknown language.
std::vector<PlaceholderItem> placeholderItems();
// Placeholder of an item name of either language ("" for an unknown name); free fields
// take their caption now.
QString placeholderForName(const QString& name);
// Puts placeholder into target (QPlainTextEdit, QTextEdit or QLineEdit) at the start of
// its selection, cuts the text to capacity, puts the caret after it and focuses target.
void insertPlaceholder(QWidget* target, const QString& placeholder, int capacity = 1600);

class PlaceholderMenu : public QObject {
public:
    PlaceholderMenu(QWidget* target, QWidget* parent);
    QMenu* menu() const { return menu_; }
    // A "Variabel" button that opens the menu below itself (accessible name "Variabel").
    QPushButton* makeButton(QWidget* parent);
    // Inserts the item of that name, as a choice in the menu does.
    void choose(const QString& name);

private:
    QWidget* target_;
    QMenu* menu_;
};

}  // namespace tavo
