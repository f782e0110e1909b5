#pragma once
// What each of the ten lists of the main window shows: page, columns, group headers,
// sort sub-tabs with their searches, delete action and message pane.
#include <QString>
#include <optional>
#include <vector>

#include "app/windows/list_look.h"
#include "database/cache_store.h"

namespace tavo {

enum class ColumnFormat { Text, Date, Time, Number, Raw };

struct ColumnSpec {
    QString header;
    int width = 0;  // dialog units; 0 = hidden, readable from the row
    ColumnFormat format = ColumnFormat::Text;
    int cut = 0;     // texts: characters shown
    int field = 0;   // field of the cache row
    bool right = false;
};

struct GroupSpec {
    QString text;
    int first = 0;  // columns, 0-based
    int last = 0;
};

enum class SearchKind { None, Filter, Date, Inert };

// A sub-tab of a list: its caption, the order it selects and the search it offers.
struct SubTabSpec {
    QString caption;
    QString key;
    bool reverse = false;
    SearchKind search = SearchKind::None;
    QString field;      // cache field searched
    QString fieldName;  // name of the search field control
    QString prompt;
    int fieldWidth = 0;  // characters shown by the search field
};

struct ListSpec {
    ListKind kind = ListKind::Kontak;
    int tab = 0;  // place of the page in the sheet (1-based)
    QString page;
    QString list;
    QString title;
    QString captionControl;
    QString sheet;       // sub-sheet; empty when the list has none
    QString deleteName;  // delete action; empty when none
    QString pane;        // message pane; empty when none
    std::optional<CacheKind> cache;  // none: the template table
    int paneField = -1;
    std::vector<ColumnSpec> columns;
    std::vector<GroupSpec> groups;
    std::vector<SubTabSpec> tabs;  // at least one: the list's orders
    bool stepSearch = false;       // a typed character moves to the first row starting with it
    int frozenColumns = 0;         // columns that stay when scrolling sideways
};

const ListSpec& listSpec(ListKind kind);

}  // namespace tavo
