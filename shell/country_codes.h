#pragma once
// The country dial codes the settings dialog offers for the number prefix.
#include <QString>
#include <vector>

namespace tavo {

struct CountryCode {
    QString name;  // up to 30 characters
    QString code;  // "+" and digits, up to 5 characters
};

// The fixed table, in its order.
const std::vector<CountryCode>& countryCodes();
// Index of the first row with that code, -1 when none.
int findCountryByCode(const QString& code);
// Index of the row with that name, -1 when none.
int findCountryByName(const QString& name);

}  // namespace tavo
