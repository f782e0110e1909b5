/*
 * Runs a statement and copies each fetched row into fixed fields numbered from 1, cutting texts to
 * the width the shape gives that field. exec must come before next, and a field keeps its value
 * until the next fetched row or exec.
 */
#include "database/mydummy.h"

#include <QSqlRecord>

#include "database/settings_store.h"

namespace tavo {

int ResultRecord::textWidth(int i) const {
    if (i < 1 || i > COLUMNS || i == 1 || (i >= 6 && i <= 10)) return 0;
    if (shape_ == DummyShape::Wide) {
        if (i <= 5) return 1600;
        if (i >= 15 && i <= 26) return 0;
        return 100;
    }
    return i == 30 ? 254 : 100;
}

// Returns a reference into the record, so the next row changes what it shows; a number outside
// 1..30 gives a shared null value.
const QVariant& ResultRecord::rcol(int i) const {
    static const QVariant none;
    return i >= 1 && i <= COLUMNS ? fields_[i] : none;
}

bool ResultRecord::exec(const QString& sql, const QVariantList& values) {
    fields_.fill(QVariant());
    failed_ = !query_.exec(sql, values);
    columns_ = failed_ ? 0 : query_.raw().record().count();
    return !failed_;
}

bool ResultRecord::next() {
    if (failed_ || !query_.next()) return false;
    for (int i = 1; i <= COLUMNS; ++i) {
        // Query columns count from 0 and fields from 1, so column 0 lands in field 1.
        QVariant v = i <= columns_ ? query_.value(i - 1) : QVariant();
        const int width = textWidth(i);
        if (width > 0 && !v.isNull() && v.typeId() == QMetaType::QString)
            v = cutToCharacters(v.toString(), width);
        fields_[i] = std::move(v);
    }
    return true;
}

bool ResultRecord::probe(const QString& sql, const QVariantList& values) {
    if (!exec(sql, values)) return false;
    return next() && rcol(1).toInt() == 1;
}

}  // namespace tavo
