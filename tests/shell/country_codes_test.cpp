// The country dial-code table: its size, order and the codes several countries share.
#include <gtest/gtest.h>

#include "shell/country_codes.h"

namespace tavo {
namespace {

// Looks up dial codes and names in the country table and checks the row that comes back. The
// lookups return an index into the table, or -1 when nothing matches, so the expected rows depend
// on the table's order, above all where countries share a code.
TEST(CountryCodes, TheFirstRowOfASharedCodeIsShown) {
    const auto& t = countryCodes();
    // Fatal, because the fixed indexes below would read past the end of a shorter table.
    ASSERT_EQ(t.size(), 162u);
    EXPECT_EQ(t.front().name, QStringLiteral("Afghanistan"));
    EXPECT_EQ(t.back().name, QStringLiteral("Zimbabwe"));
    EXPECT_EQ(t[57].name, QStringLiteral("Vatican"));  // between Haiti and Honduras
    EXPECT_EQ(t[37].name, QStringLiteral("Eqypt"));
    const struct {
        const char* code;
        // The whole code has to match: "+1" gives Canada while "+1684" gives American Samoa.
        const char* country;
    } cases[] = {{"+1", "Canada"},     {"+7", "Kazakhstan"}, {"+39", "Vatican"}, {"+61", "Australia"},
                 {"+381", "Kosovo"},   {"+62", "Indonesia"}, {"+1684", "American Samoa"}};
    for (const auto& c : cases) {
        const int i = findCountryByCode(QLatin1String(c.code));
        // Stops before a -1 is turned into an unsigned index on the next line.
        ASSERT_GE(i, 0) << c.code;
        EXPECT_EQ(t[std::size_t(i)].name, QLatin1String(c.country)) << c.code;
    }
    EXPECT_EQ(findCountryByCode(QStringLiteral("+999")), -1);
    EXPECT_EQ(findCountryByCode(QString()), -1);
    EXPECT_EQ(findCountryByName(QStringLiteral("Italy")), 68);
    EXPECT_EQ(findCountryByName(QStringLiteral("Egypt")), -1);
    for (const CountryCode& c : t) {
        EXPECT_LE(c.name.size(), 30) << c.name.toStdString();
        // The plus sign counts towards the five characters, so "+1684" is exactly at the limit.
        EXPECT_TRUE(c.code.startsWith('+') && c.code.size() <= 5) << c.code.toStdString();
    }
}

}  // namespace
}  // namespace tavo
