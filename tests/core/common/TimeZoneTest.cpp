#include "core/common/TimeZone.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// The zone pinned at start-up is the system's own, and a zone the user chose
// stays his.
TEST(TimeZoneTest, PinsTheSystemZoneOnlyWhenNoneIsSet)
{
    const char* before = std::getenv("TZ");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    const struct {
        const char* set; // nullptr: unset
        const char* expected;
    } cases[] = { { nullptr, ":/etc/localtime" }, { "Europe/Zurich", "Europe/Zurich" }, { "", "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set ? c.set : "unset");
        if (c.set)
            ::setenv("TZ", c.set, 1);
        else
            ::unsetenv("TZ");
        TimeZone::pinSystemZone();
        ASSERT_NE(std::getenv("TZ"), nullptr);
        EXPECT_STREQ(std::getenv("TZ"), c.expected);
    }
    if (saved)
        ::setenv("TZ", saved->c_str(), 1);
    else
        ::unsetenv("TZ");
}

} // namespace
