#pragma once
// The groups whose name contains a word (case ignored), in name order, read from the
// group list cache a page at a time as the view asks for rows. Qt::UserRole holds the id.
#include <QAbstractTableModel>
#include <map>
#include <vector>

#include "common/records_cache.h"

namespace tavo {

class GroupPageModel : public QAbstractTableModel {
public:
    explicit GroupPageModel(QObject* parent = nullptr);
    void setWord(const QString& word);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // The group of a row (an empty record outside the rows).
    GRUP_LIST_TPS group(int row) const;
    long rowsRead() const { return rowsRead_; }

private:
    static constexpr int PAGE = 100;
    QString word_;
    qint64 count_ = 0;
    mutable std::map<int, std::vector<GRUP_LIST_TPS>> pages_;
    mutable long rowsRead_ = 0;
};

}  // namespace tavo
