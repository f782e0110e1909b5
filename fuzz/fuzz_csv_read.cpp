// CSV reading on hostile input: any bytes, any of the separators and quotes a user can
// choose, small row and column limits.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "utility/table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char separators[] = {',', ';', '\t', '"'};
  static const char quotes[] = {'"', '\'', ','};
  const uint8_t pick = data[0];
  tavo::TableReadOptions options;
  options.separator = QLatin1Char(separators[pick & 3]);
  options.quote = QLatin1Char(quotes[(pick >> 2) % 3]);
  options.stopAtEmptyRow = pick & 0x20;
  if (pick & 0x40) {
    options.maxColumns = 3;
    options.maxRows = 5;
  }
  const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  const tavo::TableData table = tavo::readCsvData(input, options);
  if (!table.ok() || table.rows.size() > options.maxRows) std::abort();
  for (const QStringList& row : table.rows)
    if (row.size() > options.maxColumns || (!row.isEmpty() && row.last().isEmpty())) std::abort();
  if (!table.rows.isEmpty() && table.rows.last().isEmpty()) std::abort();
  return 0;
}
