#pragma once
// The rows a printed report shows: named fields and rows of values held in memory.
// Dates are QDate values, every other field text.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace tavo {

class ReportData {
public:
    ReportData() = default;
    explicit ReportData(QStringList fields);

    const QStringList& fields() const { return fields_; }
    // Column of a field (case-insensitive), -1 when the report has no such field.
    int column(const QString& field) const;
    std::size_t rowCount() const { return rows_.size(); }
    void reserve(std::size_t n) { rows_.reserve(n); }

    // Appends a row of empty values and returns its index.
    std::size_t addRow();
    void set(std::size_t row, int column, const QVariant& value);
    void set(std::size_t row, const QString& field, const QVariant& value) { set(row, column(field), value); }
    QVariant value(std::size_t row, int column) const;
    QVariant value(std::size_t row, const QString& field) const { return value(row, column(field)); }
    // The value as the report prints it: dates dd-mm-yyyy, everything else as text.
    QString text(std::size_t row, int column) const;
    QString text(std::size_t row, const QString& field) const { return text(row, column(field)); }

private:
    QStringList fields_;
    QHash<QString, int> index_;
    std::vector<std::vector<QVariant>> rows_;
};

using ReportRows = std::shared_ptr<const ReportData>;

}  // namespace tavo
