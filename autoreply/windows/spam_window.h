#pragma once
// "Seting SMS SPAM": the global spam keywords with their switch and the list of spam
// numbers with its switch. Deletions reach the table at once; additions on Save, which
// replaces the table's rows in one transaction.
#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace tavo::lomitar {

struct SpamRow {
    QString number;  // 20
    QString name;    // 60
};

// The window's rows in number order.
class SpamRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(std::vector<SpamRow> rows);
    const std::vector<SpamRow>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    std::vector<SpamRow> rows_;
};

// A typed number in the stored form: "0..." and the country code's digits become the
// country prefix; other numbers stay as typed; cut to 20.
QString spamNumberOfTyped(const QString& typed);

class SpamWindow : public QWidget {
public:
    explicit SpamWindow(QWidget* parent = nullptr);
    QPlainTextEdit* keywordBox() const { return keywords_; }
    QCheckBox* keywordSwitch() const { return keywordSwitch_; }
    QCheckBox* numberSwitch() const { return numberSwitch_; }
    QLineEdit* numberEdit() const { return number_; }
    QTableView* table() const { return table_; }
    SpamRowsModel* model() const { return model_; }
    QLabel* countLabel() const { return count_; }
    void addTyped();
    void addFromContacts();
    void deleteSelected();
    void deleteAll();
    bool save();

private:
    void add(const QString& number);

    QPlainTextEdit* keywords_ = nullptr;
    QCheckBox* keywordSwitch_ = nullptr;
    QCheckBox* numberSwitch_ = nullptr;
    QLineEdit* number_ = nullptr;
    QTableView* table_ = nullptr;
    SpamRowsModel* model_ = nullptr;
    QLabel* count_ = nullptr;
};

}  // namespace tavo::lomitar
