/*
 * Runs parameterised SQL against the prefix_area and operator tables and turns the results into
 * row structs, one statement per call. The two readers fill the caller's vector, findOperator
 * answers whether a code is present, and the other functions return what dbExec returns. No state
 * is kept between calls and no call checks its input first, so uniqueness and required fields are
 * up to the caller or the database.
 */
#include "smssettings/prefix_rows.h"

#include "common/db.h"

namespace tavo::harlok {

bool readPrefixes(std::vector<PrefixRow>* rows, QString* error) {
    bool ok = false;
    // The left join keeps prefixes whose code has no operator; their name arrives null and becomes
    // an empty string.
    const Rows r = dbSelect(QStringLiteral("select 0 as rcol1, pa.prefix_nomor as rcol2, operator.nama_operator as rcol3, "
                                           "pa.mobile_country_code as rcol4 from prefix_area pa left join operator on "
                                           "pa.mobile_country_code = operator.mobile_country_code"),
                            {}, &ok, error);
    if (!ok) return false;
    // Cleared only after the query succeeded, so a failed read leaves the caller's old rows in
    // place.
    rows->clear();
    for (const Row& row : r)
        rows->push_back({row.value(1).toString().left(12), row.value(3).toString().left(6), row.value(2).toString().left(40)});
    return true;
}

bool readOperators(std::vector<OperatorRow>* rows, QString* error) {
    bool ok = false;
    const Rows r = dbSelect(QStringLiteral("select mobile_country_code, nama_operator, ussd_cek_pulsa from operator"), {},
                            &ok, error);
    if (!ok) return false;
    rows->clear();
    for (const Row& row : r)
        rows->push_back({row.value(0).toString().left(6), row.value(1).toString().left(40), row.value(2).toString().left(10)});
    return true;
}

bool insertPrefix(const QString& prefix, const QString& code, QString* error) {
    return dbExec(QStringLiteral("insert into prefix_area (prefix_nomor, mobile_country_code) values (?, ?)"),
                  {prefix, code}, error);
}

bool updatePrefix(const QString& prefix, const QString& code, QString* error) {
    // The prefix is the key and cannot be changed here. Values are bound in the order of the
    // question marks, so the code comes first.
    return dbExec(QStringLiteral("update prefix_area set mobile_country_code = ? where prefix_nomor = ?"), {code, prefix},
                  error);
}

bool deletePrefix(const QString& prefix, QString* error) {
    return dbExec(QStringLiteral("delete from prefix_area where prefix_nomor = ?"), {prefix}, error);
}

bool findOperator(const QString& code, bool* found, QString* error) {
    bool ok = false;
    // An empty result is a success with found false; on failure found is false too, so test the
    // return value first.
    const Rows r = dbSelect(QStringLiteral("select mobile_country_code from operator where mobile_country_code = ?"), {code},
                            &ok, error);
    *found = ok && !r.empty();
    return ok;
}

bool insertOperator(const OperatorRow& row, QString* error) {
    return dbExec(QStringLiteral("insert into operator (mobile_country_code, nama_operator, ussd_cek_pulsa) values (?, ?, ?)"),
                  {row.code, row.name, row.ussd}, error);
}

bool updateOperator(const OperatorRow& row, QString* error) {
    return dbExec(QStringLiteral("update operator set nama_operator = ?, ussd_cek_pulsa = ? where mobile_country_code = ?"),
                  {row.name, row.ussd, row.code}, error);
}

bool deleteOperator(const QString& code, QString* error) {
    return dbExec(QStringLiteral("delete from operator where mobile_country_code = ?"), {code}, error);
}

}  // namespace tavo::harlok
