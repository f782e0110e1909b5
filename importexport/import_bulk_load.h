#pragma once
// Rows handed to the server as a data file of our own through LOAD DATA LOCAL: the values
// never enter SQL text. Runs on this thread's connection, inside the caller's transaction.
#include <QString>
#include <QVariantList>

namespace tavo::vadrel {

enum class BulkLoad {
    Loaded,   // every row in, no warning
    Inexact,  // fewer rows than given or a warning: rolled back to before the load
    Failed,   // the statement or the data file failed (local loading refused, ...): nothing loaded
};

// values holds rows of columnCount values each, in the order of columns ("a, b, c").
// A null value (or a null string or date, as the driver binds them) is NULL.
BulkLoad bulkLoad(const QString& table, const QString& columns, int columnCount, const QVariantList& values,
                  QString* error);

// One value as a field of the data file (tab-separated, backslash escapes, \N for NULL).
QByteArray bulkField(const QVariant& value);

}  // namespace tavo::vadrel
