/*
 * Checks parse_semver on well-formed versions, whose labels come back without their "-" or "+",
 * and on malformed ones, which give no value.
 */
#include "core/semver.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

TEST(ParseSemver, reads_the_three_numbers_and_the_optional_labels) {
  EXPECT_EQ(parse_semver("0.1.28"), (SemVer{0, 1, 28, "", ""}));
  EXPECT_EQ(parse_semver("10.20.30"), (SemVer{10, 20, 30, "", ""}));
  EXPECT_EQ(parse_semver("1.0.0-beta.2+build.7"), (SemVer{1, 0, 0, "beta.2", "build.7"}));
  EXPECT_EQ(parse_semver("1.0.0+exp-sha.5114f85"), (SemVer{1, 0, 0, "", "exp-sha.5114f85"}));
}

TEST(ParseSemver, refuses_malformed_versions) {
  // Leading zeros, surrounding spaces and empty label parts are refused, as is a number of twenty
  // nines, which exceeds 64 bits.
  for (const char* text :
       {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.-3", "a.b.c", "1.2.3-", "1.2.3+",
        "1.2.3-beta..1", "1.2.3-be$ta", " 1.2.3", "1.2.3 ", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semver(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace pagewell
