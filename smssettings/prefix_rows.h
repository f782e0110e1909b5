#pragma once
// Rows of prefix_area and operator as the prefix settings window reads and writes them.
// Each call runs one statement on the calling thread's connection; error gets the
// driver's message on failure.
#include <QString>
#include <vector>

namespace tavo::harlok {

struct PrefixRow {
    QString prefix;        // 12
    QString code;          // mobile_country_code, 6
    QString operatorName;  // 40, empty when the code has no operator
};
struct OperatorRow {
    QString code;  // 6
    QString name;  // 40
    QString ussd;  // 10
};

bool readPrefixes(std::vector<PrefixRow>* rows, QString* error);
bool readOperators(std::vector<OperatorRow>* rows, QString* error);
bool insertPrefix(const QString& prefix, const QString& code, QString* error);
bool updatePrefix(const QString& prefix, const QString& code, QString* error);
bool deletePrefix(const QString& prefix, QString* error);
// found: whether an operator with that code exists.
bool findOperator(const QString& code, bool* found, QString* error);
bool insertOperator(const OperatorRow& row, QString* error);
bool updateOperator(const OperatorRow& row, QString* error);
bool deleteOperator(const QString& code, QString* error);

}  // namespace tavo::harlok
