#pragma once
// Contact picker: a search by name or number over the contact list cache, read a page
// at a time. Enter or a double click chooses, Esc chooses nothing.
#include <QAbstractTableModel>
#include <QDialog>
#include <map>
#include <vector>

#include "common/records_cache.h"

class QLineEdit;
class QTableView;

namespace tavo::sent {

// The contacts whose name or number contains a word, in name order, read by pages.
class ContactPageModel : public QAbstractTableModel {
public:
    explicit ContactPageModel(QObject* parent = nullptr);
    void setWord(const QString& word);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // The contact of a row (an empty record outside the rows).
    KONTAK_LIST_TPS contact(int row) const;
    // Rows read from the cache so far (for tests).
    long rowsRead() const { return rowsRead_; }

private:
    static constexpr int PAGE = 100;
    QString word_;
    qint64 count_ = 0;
    mutable std::map<int, std::vector<KONTAK_LIST_TPS>> pages_;
    mutable long rowsRead_ = 0;
};

class ContactPicker : public QDialog {
public:
    ContactPicker(bool several, QWidget* parent = nullptr);
    QLineEdit* searchEdit() const { return search_; }
    QTableView* table() const { return table_; }
    ContactPageModel* model() const { return model_; }
    // The chosen contacts (after accept).
    const std::vector<KONTAK_LIST_TPS>& chosen() const { return chosen_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void choose();

    QLineEdit* search_;
    QTableView* table_;
    ContactPageModel* model_;
    std::vector<KONTAK_LIST_TPS> chosen_;
};

}  // namespace tavo::sent
