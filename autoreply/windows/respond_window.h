#pragma once
// The keyword rules window: the rules in keyword order narrowed by a "contains" search,
// with new, change, delete, delete all, global settings, import and the engine switch.
// The older layout adds the sender-filter and keyword-kind columns.
#include <QAbstractTableModel>
#include <QWidget>
#include <map>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace tavo::lomitar {

struct RuleLine {
    qint64 id = 0;
    QString kataKunci;
    QString flagAutoReply;
    QString flagAutoForward;
    QString balasan;
    QString flagBalas;
    QString flagPersis;
};

// The rules whose keyword contains a word (case ignored), a page at a time.
class RulesModel : public QAbstractTableModel {
public:
    RulesModel(bool older, QObject* parent = nullptr);
    void setWord(const QString& word);
    void reload();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    RuleLine line(int row) const;

private:
    static constexpr int PAGE = 100;
    bool older_;
    QString word_;
    qint64 count_ = 0;
    mutable std::map<int, std::vector<RuleLine>> pages_;
};

class RespondWindow : public QWidget {
public:
    RespondWindow(bool older, QWidget* parent = nullptr);

    QTableView* table() const { return table_; }
    RulesModel* model() const { return model_; }
    QLineEdit* searchEdit() const { return search_; }
    QPlainTextEdit* replyView() const { return reply_; }
    QCheckBox* switchBox() const { return switch_; }
    QPushButton* button(const QString& accessibleName) const;
    void refresh();
    void newRule();
    void editRule();
    void deleteRule();
    void deleteAll();
    void importRules();

private:
    long selectedId(QString* keyword = nullptr) const;
    void showReply();

    RulesModel* model_;
    QTableView* table_;
    QLineEdit* search_;
    QPlainTextEdit* reply_;
    QCheckBox* switch_;
};

}  // namespace tavo::lomitar
