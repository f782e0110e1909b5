// Raising a balance request: one at a time, so an outcome always belongs to the request
// its raiser made.
#include <mutex>

#include "common/glo_masking.h"
#include "masking/mask.h"

namespace tavo::mask {
namespace {

// Passes a balance request to the dispatcher through shared globals: the account goes into the
// _TMP values, then the state becomes 1. States 1 and 2 count as pending and refuse a further
// raise. The mutex makes that check and the writes one step among raisers.
std::mutex raiseMutex;
std::atomic<bool> savedAccountWanted{false};

}  // namespace

bool balanceRequestPending() {
    const std::uint8_t state = glom::STATUS_REQUEST_BALANCE.load();
    return state == 1 || state == 2;
}

bool raiseBalanceRequest(const Account& account) {
    std::lock_guard lock(raiseMutex);
    if (balanceRequestPending()) return false;
    glom::MASKING_USER_TMP.set(account.user);
    glom::MASKING_PASSWORD_TMP.set(account.password);
    glom::MASKING_PROVIDER_TMP.set(account.label);
    glom::MASKING_PROVIDER_WEB_ADDRESS_TMP.set(account.address);
    // Stored last: whoever sees state 1 reads the account from the _TMP values.
    glom::STATUS_REQUEST_BALANCE.store(1);
    return true;
}

Account savedAccount() {
    return {glom::MASKING_PROVIDER.get(), glom::MASKING_USER.get(), glom::MASKING_PASSWORD.get(),
            glom::MASKING_PROVIDER_WEB_ADDRESS.get()};
}

bool accountComplete(const Account& a) { return !a.label.isEmpty() && !a.user.isEmpty() && !a.password.isEmpty(); }

void requestSavedAccountBalance() { savedAccountWanted.store(true); }

bool takeSavedAccountBalanceWish() {
    // The exchange clears the wish as it reads it, so one wish gives true to one caller.
    bool wanted = true;
    return savedAccountWanted.compare_exchange_strong(wanted, false);
}

}  // namespace tavo::mask
