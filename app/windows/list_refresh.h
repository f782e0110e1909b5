#pragma once
// The list refresh of the main window's tick: re-reads the lists whose refresh flag is
// set, under their tab, sync and busy conditions, and writes their captions with the
// row count; and the flags that showing a page raises.
#include <QString>
#include <functional>
#include <optional>

#include "app/windows/list_look.h"

namespace tavo {

struct RefreshHooks {
    std::function<void(ListKind)> reread;            // reload keeping the highlighted row
    std::function<qint64(ListKind)> count;           // rows of the list's file
    std::function<void(ListKind, const QString&)> setCaption;
    std::function<void(int)> refillDropList;         // 9 provinces, 10 cities, 11 salutations
};

// Drop lists of the contact form that the walk re-fills (its rows 9 to 11).
inline constexpr int DROP_PROPINSI = 9;
inline constexpr int DROP_KOTA = 10;
inline constexpr int DROP_SAPAAN = 11;

class ListRefresh {
public:
    explicit ListRefresh(RefreshHooks hooks) : hooks_(std::move(hooks)) {}
    // One walk over the thirteen rows.
    void run();
    // A page of the sheet was shown (its place, 1 to 14).
    void tabShown(int position);
    int visibleTab() const { return visibleTab_; }

private:
    RefreshHooks hooks_;
    int visibleTab_ = 0;
};

// "SMS MASUK(1.234)": the caption of a list with count rows in the language bahasa;
// none for a language that is neither (the caption stays as it is).
std::optional<QString> listCaption(ListKind list, qint64 count, const QString& bahasa);

}  // namespace tavo
