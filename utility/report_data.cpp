/*
 * Holds the report's rows in memory and finds columns by name without regard to case. A row or
 * column out of range, such as the -1 for an unknown field, is ignored by set and reads as an
 * empty value, so callers need no check of their own.
 */
#include "utility/report_data.h"

namespace tavo {

ReportData::ReportData(QStringList fields) : fields_(std::move(fields)) {
    // When a field name occurs twice, the last column gets the name.
    for (int i = 0; i < fields_.size(); ++i) index_.insert(fields_[i].toUpper(), i);
}

int ReportData::column(const QString& field) const { return index_.value(field.toUpper(), -1); }

std::size_t ReportData::addRow() {
    rows_.emplace_back(std::size_t(fields_.size()));
    return rows_.size() - 1;
}

void ReportData::set(std::size_t row, int column, const QVariant& value) {
    if (row >= rows_.size() || column < 0 || column >= fields_.size()) return;
    rows_[row][std::size_t(column)] = value;
}

QVariant ReportData::value(std::size_t row, int column) const {
    if (row >= rows_.size() || column < 0 || column >= fields_.size()) return {};
    return rows_[row][std::size_t(column)];
}

QString ReportData::text(std::size_t row, int column) const {
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::QDate) {
        const QDate d = v.toDate();
        // A date cell without a valid date prints as blank.
        return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
    }
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd-MM-yyyy"));
    return v.toString();
}

}  // namespace tavo
