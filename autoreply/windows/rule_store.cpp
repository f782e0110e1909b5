/*
 * Loads, inserts, changes, imports and deletes keyword rules in auto_respond, with their filter
 * entries in auto_respond_balas_grup or auto_respond_balas_kontak. A rule travels as a
 * RespondRule: ruleValues turns it into bind values for the inserts and for updateRule, and
 * loadRule turns a row back into one. The writing functions share one shape: open a DbTransaction,
 * write the rule row, let writeList add the entries under the rule's id, and commit last, so an
 * error returns before the commit. Error texts go to the caller's error pointer, while loadRule
 * logs its own.
 */
#include "autoreply/windows/rule_store.h"

#include "common/db.h"
#include "utility/vum.h"

namespace tavo::lomitar {
namespace {

// The order is shared: ruleValues gives its ten values in this order and loadRule reads them as
// r[1] to r[10], after the id in r[0]. A column added or moved here must be changed there too,
// along with the eleven placeholders of the two inserts and the statement in updateRule.
const QString kRuleColumns = QStringLiteral(
    "kata_kunci, kata_kunci_like, balasan, flag_auto_reply, flag_auto_forward, flag_signature, "
    "flag_kata_kunci_persis, flag_balas, flag_mengandung_and_or, level_prioritas");

// Texts are cut to the lengths noted in RespondRule. Priority is clamped to 0..9 and sent as text,
// so 12 is stored as "9" and -3 as "0".
QVariantList ruleValues(const RespondRule& r) {
    // Qt binds a null QString as SQL NULL, so null texts are swapped for empty ones that are not
    // null.
    auto s = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
    return {s(r.kataKunci.left(254)), s(r.kataKunciLike.left(1024)), s(r.balasan.left(1600)), s(r.flagAutoReply),
            s(r.flagAutoForward), s(r.flagSignature), s(r.flagPersis), s(r.flagBalas), s(r.flagAndOr),
            QString::number(qBound(0, r.prioritas, 9))};
}

// Returns false so that a caller can report and leave in one statement; error may be null.
bool fail(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

RuleWrite failed(QString* error, const QString& message) {
    fail(error, message);
    return RuleWrite::Failed;
}

// The rows of the rule's filter list: those of its own kind only.
bool writeList(long id, const QString& flagBalas, const std::vector<qint64>& ids, bool replace, QString* error) {
    // Table and column names cannot be bound as parameters, so they are put into the SQL text from
    // these fixed literals; the ids are still bound.
    QString table, column;
    if (flagBalas == QLatin1String("G")) {
        table = QStringLiteral("auto_respond_balas_grup");
        column = QStringLiteral("kode_grup");
    } else if (flagBalas == QLatin1String("K")) {
        table = QStringLiteral("auto_respond_balas_kontak");
        column = QStringLiteral("kode_kontak");
    } else {
        // Other flags carry no list: ids is ignored and the write counts as a success.
        return true;
    }
    QString e;
    if (replace && !dbExec(QStringLiteral("delete from %1 where id_auto_respond = ?").arg(table), {qint64(id)}, &e))
        return fail(error, e);
    // With insert ignore, an entry that clashes with a unique key is skipped instead of failing
    // the whole write.
    for (const qint64 target : ids)
        if (!dbExec(QStringLiteral("insert ignore into %1(id_auto_respond, %2) values(?, ?)").arg(table, column),
                    {qint64(id), target}, &e))
            return fail(error, e);
    return true;
}

}  // namespace

// list may be null when only the rule is wanted. It is cleared once the rule has been found, so a
// nullopt result leaves the caller's vector as it was.
std::optional<RespondRule> loadRule(long id, std::vector<RuleListRow>* list) {
    bool ok = false;
    QString e;
    const Rows rows = dbSelect(QStringLiteral("select id_auto_respond, ") + kRuleColumns +
                                   QStringLiteral(" from auto_respond where id_auto_respond = ?"),
                               {qint64(id)}, &ok, &e);
    if (!ok) {
        WRITE_LOG(QStringLiteral("Update_Seting_Auto_Respond Error"));
        WRITE_LOG(e);
    }
    if (!ok || rows.empty()) return std::nullopt;
    const Row& r = rows.front();
    RespondRule rule;
    rule.id = long(r[0].toLongLong());
    rule.kataKunci = r[1].toString();
    rule.kataKunciLike = r[2].toString();
    rule.balasan = r[3].toString();
    rule.flagAutoReply = r[4].toString();
    rule.flagAutoForward = r[5].toString();
    rule.flagSignature = r[6].toString();
    rule.flagPersis = r[7].toString();
    rule.flagBalas = r[8].toString();
    rule.flagAndOr = r[9].toString();
    // Text that is not a number gives priority 0.
    rule.prioritas = r[10].toString().toInt();
    if (list) {
        list->clear();
        QString sql;
        // The join drops entries whose group or contact no longer exists. For a flag other than
        // "G" or "K" sql stays empty and the list comes back empty.
        if (rule.flagBalas == QLatin1String("G"))
            sql = QStringLiteral("select arbg.kode_grup, grup.nama_grup from grup, auto_respond_balas_grup arbg "
                                 "where id_auto_respond = ? and grup.id_grup = arbg.kode_grup order by grup.nama_grup");
        else if (rule.flagBalas == QLatin1String("K"))
            sql = QStringLiteral("select arbk.kode_kontak, kontak.nama_kontak from kontak, auto_respond_balas_kontak arbk "
                                 "where id_auto_respond = ? and kontak.id_kontak = arbk.kode_kontak "
                                 "order by kontak.nama_kontak");
        if (!sql.isEmpty()) {
            const Rows items = dbSelect(sql, {qint64(id)}, &ok, &e);
            if (!ok) WRITE_LOG(e);
            for (const Row& i : items) list->push_back({i[0].toLongLong(), i[1].toString()});
        }
    }
    return rule;
}

// nullopt means the query failed, which callers must keep apart from false. The keyword text is
// cut to 254 as ruleValues does, so a longer list is compared in the form in which it would be
// stored.
std::optional<bool> keywordUsed(const QString& kataKunci, QString* error) {
    bool ok = false;
    const QVariant v = dbScalar(QStringLiteral("select count(*) from auto_respond where kata_kunci = ?"),
                                {kataKunci.left(254)}, &ok, error);
    if (!ok) return std::nullopt;
    return v.toLongLong() > 0;
}

// rule.id is assigned before the insert runs, so it can hold a new value even when the result is
// Failed; rely on it only after Saved.
RuleWrite insertRule(RespondRule& rule, const std::vector<qint64>& listIds, QString* error) {
    DbTransaction tx;
    if (!tx.started()) return failed(error, tx.error());
    const std::optional<bool> used = keywordUsed(rule.kataKunci, error);
    if (!used) return RuleWrite::Failed;
    if (*used) return RuleWrite::KeywordUsed;
    // The new id under a locking read, retried when another writer took it meanwhile.
    for (int attempt = 0;; ++attempt) {
        bool ok = false;
        QString e;
        // An empty table gives 0 + 1 = 1, and a highest id of 41 gives 42.
        const QVariant next = dbScalar(
            QStringLiteral("select coalesce(max(id_auto_respond), 0) + 1 from auto_respond for update"), {}, &ok, &e);
        if (!ok) return failed(error, e);
        rule.id = long(next.toLongLong());
        // A DbQuery is used here because the retry below needs the native error code.
        DbQuery q;
        QVariantList values{qint64(rule.id)};
        values += ruleValues(rule);
        if (q.exec(QStringLiteral("insert into auto_respond(id_auto_respond, ") + kRuleColumns +
                       QStringLiteral(") values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   values))
            break;
        // 1062 is MySQL's duplicate key error, the one case worth another round with a freshly
        // read id. attempt runs from 0 to 4, so the fifth clash gives up; other errors fail at
        // once.
        if (q.nativeErrorCode() != QLatin1String("1062") || attempt >= 4) return failed(error, q.error());
    }
    // Must follow the loop, because the entries need the id that was finally accepted.
    if (!writeList(rule.id, rule.flagBalas, listIds, false, error)) return RuleWrite::Failed;
    if (!tx.commit()) return failed(error, tx.error());
    return RuleWrite::Saved;
}

RuleWrite updateRule(const RespondRule& rule, const std::vector<qint64>& listIds, QString* error) {
    DbTransaction tx;
    if (!tx.started()) return failed(error, tx.error());
    QVariantList values = ruleValues(rule);
    // The id goes last here, matching the where clause, whereas the inserts take it first.
    values << qint64(rule.id);
    QString e;
    if (!dbExec(QStringLiteral("update auto_respond set kata_kunci = ?, kata_kunci_like = ?, balasan = ?, "
                               "flag_auto_reply = ?, flag_auto_forward = ?, flag_signature = ?, "
                               "flag_kata_kunci_persis = ?, flag_balas = ?, flag_mengandung_and_or = ?, "
                               "level_prioritas = ? where id_auto_respond = ?"),
                values, &e))
        return failed(error, e);
    if (!writeList(rule.id, rule.flagBalas, listIds, true, error)) return RuleWrite::Failed;
    if (!tx.commit()) return failed(error, tx.error());
    return RuleWrite::Saved;
}

RuleImport importRule(const RespondRule& rule, const std::vector<qint64>& listIds, bool overwrite, QString* error) {
    auto failedImport = [error](const QString& message) {
        fail(error, message);
        return RuleImport::Failed;
    };
    DbTransaction tx;
    if (!tx.started()) return failedImport(tx.error());
    // The same trimmed and cut text is used for the search, the insert and the update, so " halo "
    // finds and stores "halo".
    const QString keywords = rule.kataKunci.trimmed().left(254);
    bool ok = false;
    QString e;
    // When several rules share the keyword list, the lowest id is taken; its filter entries are
    // the ones replaced further down.
    const QVariant found = dbScalar(QStringLiteral("select id_auto_respond from auto_respond where kata_kunci = ? "
                                                   "order by id_auto_respond limit 1 for update"),
                                    {keywords}, &ok, &e);
    if (!ok) return failedImport(e);
    const qint64 id = found.toLongLong();
    RuleImport outcome = RuleImport::Inserted;
    // New ids start at 1, so 0 stands for no match.
    if (id == 0) {
        RespondRule r = rule;
        r.kataKunci = keywords;
        r.balasan = rule.balasan.trimmed();
        // The cleared flag is stored as an empty text by ruleValues, whatever the imported rule
        // carried.
        r.flagSignature.clear();
        for (int attempt = 0;; ++attempt) {
            const QVariant next = dbScalar(
                QStringLiteral("select coalesce(max(id_auto_respond), 0) + 1 from auto_respond for update"), {}, &ok, &e);
            if (!ok) return failedImport(e);
            r.id = long(next.toLongLong());
            DbQuery q;
            QVariantList values{qint64(r.id)};
            values += ruleValues(r);
            if (q.exec(QStringLiteral("insert into auto_respond(id_auto_respond, ") + kRuleColumns +
                           QStringLiteral(") values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       values))
                break;
            if (q.nativeErrorCode() != QLatin1String("1062") || attempt >= 4) return failedImport(q.error());
        }
        if (!writeList(r.id, r.flagBalas, listIds, false, error)) return RuleImport::Failed;
    } else {
        // Leaves before anything has been written.
        if (!overwrite) return RuleImport::Skipped;
        // These follow the order of the update below, not kRuleColumns, so ruleValues cannot be
        // used; the cuts and the priority clamp are repeated by hand.
        const QVariantList values{rule.balasan.trimmed().left(1600), rule.flagAutoReply, rule.flagAutoForward, rule.flagPersis,
                                  rule.flagBalas, rule.flagAndOr, rule.kataKunciLike.left(1024),
                                  QString::number(qBound(0, rule.prioritas, 9)), keywords};
        if (!dbExec(QStringLiteral("update auto_respond set balasan = ?, flag_auto_reply = ?, flag_auto_forward = ?, "
                                   "flag_kata_kunci_persis = ?, flag_balas = ?, flag_mengandung_and_or = ?, "
                                   "kata_kunci_like = ?, level_prioritas = ? where kata_kunci = ?"),
                    values, &e))
            return failedImport(e);
        // Both tables are cleared because the filter kind may change: a rule going from "G" to "K"
        // would otherwise keep its group rows. That is also why writeList is then called without
        // replace.
        for (const char* table : {"auto_respond_balas_grup", "auto_respond_balas_kontak"})
            if (!dbExec(QStringLiteral("delete from %1 where id_auto_respond = ?").arg(QLatin1String(table)), {id}, &e))
                return failedImport(e);
        if (!writeList(long(id), rule.flagBalas, listIds, false, error)) return RuleImport::Failed;
        outcome = RuleImport::Overwritten;
    }
    if (!tx.commit()) return failedImport(tx.error());
    return outcome;
}

bool deleteRule(long id, QString* error) {
    DbTransaction tx;
    if (!tx.started()) return fail(error, tx.error());
    // The three deletes share one transaction, so a failure in a list table returns before the
    // rule's own deletion is committed.
    for (const char* table : {"auto_respond", "auto_respond_balas_grup", "auto_respond_balas_kontak"}) {
        QString e;
        if (!dbExec(QStringLiteral("delete from %1 where id_auto_respond = ?").arg(QLatin1String(table)), {qint64(id)}, &e))
            return fail(error, e);
    }
    if (!tx.commit()) return fail(error, tx.error());
    return true;
}

}  // namespace tavo::lomitar
