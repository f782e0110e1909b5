#pragma once
// Keyword rules as the rules window, the rule form and the import write them: a rule
// with its contact or group list, each write one transaction.
#include <QString>
#include <optional>
#include <vector>

namespace tavo::lomitar {

struct RespondRule {
    long id = 0;
    QString kataKunci;        // 254
    QString kataKunciLike;    // 1024
    QString balasan;          // 1600
    QString flagAutoReply = QStringLiteral("T");
    QString flagAutoForward = QStringLiteral("T");
    QString flagSignature = QStringLiteral("T");
    QString flagPersis = QStringLiteral("Y");
    QString flagBalas = QStringLiteral("B");
    QString flagAndOr;        // "N", "R"; empty for an exact rule
    int prioritas = 5;
};

struct RuleListRow {
    qint64 id = 0;
    QString name;
};

enum class RuleWrite { Saved, KeywordUsed, Failed };

// The rule of that id with the list of its "G" or "K" filter (names from grup/kontak);
// nullopt when there is no such rule or the select failed (logged).
std::optional<RespondRule> loadRule(long id, std::vector<RuleListRow>* list);

// A new rule: the keyword list must be unused (RuleWrite::KeywordUsed, nothing written);
// its id is the highest plus one, taken in the transaction and retried on a clash. The
// "G"/"K" list is written with it. rule.id holds the new id when saved.
RuleWrite insertRule(RespondRule& rule, const std::vector<qint64>& listIds, QString* error);
// Changes the rule of rule.id; a "G"/"K" rule's list is replaced.
RuleWrite updateRule(const RespondRule& rule, const std::vector<qint64>& listIds, QString* error);
// A rule with both of its lists.
bool deleteRule(long id, QString* error);
enum class RuleImport { Inserted, Overwritten, Skipped, Failed };
// One imported rule: a new keyword list is inserted (new id as insertRule); an existing one
// is skipped, or with overwrite every rule of that list takes the values (kata_kunci and
// flag_signature stay) and the found rule's lists are replaced. One transaction.
RuleImport importRule(const RespondRule& rule, const std::vector<qint64>& listIds, bool overwrite, QString* error);
// Whether a rule has that keyword list (the database's comparison).
std::optional<bool> keywordUsed(const QString& kataKunci, QString* error);

}  // namespace tavo::lomitar
