#pragma once
// The template list's reads of the table template, a page at a time in id order.
#include <QString>
#include <QVariantList>
#include <vector>

namespace tavo {

// Rows are {id_template, nama_template, pesan_sms}.
namespace template_list {

qint64 count();
std::vector<QVariantList> page(qint64 offset, int limit);
// Place of the template in id order; -1 when there is none with that id.
qint64 positionOfId(qint64 id);
// Id of the first template (in id order) whose id starts with prefix; 0 when none.
qint64 firstIdStartingWith(const QString& prefix);

}  // namespace template_list
}  // namespace tavo
