/*
 * Checks the typed argument reads of ArgumentReader and the exact wording of their errors. A
 * reader remembers its first failure, so a command can read all its arguments in a row and test
 * failed() once at the end. A table drives each kind of read through first_error, and two more
 * tests cover several reads on one reader and a null argument object.
 */
#include "core/command_arguments.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

using nlohmann::json;

// Reads every kind of argument from `args` in a fixed order and gives the error text, if any.
std::string first_error(const std::string& kind, const json& args) {
  // All kinds read the same key k, so a row needs to state only the kind and the value. The
  // returned values are ignored because just the error matters here.
  ArgumentReader read("cmd", args);
  if (kind == "string")
    read.string("k");
  if (kind == "optional string")
    read.optional_string("k");
  if (kind == "boolean")
    read.boolean("k");
  if (kind == "optional boolean")
    read.optional_boolean("k");
  if (kind == "u32")
    read.u32("k");
  if (kind == "optional u32")
    read.optional_u32("k");
  if (kind == "u64")
    read.u64("k");
  if (kind == "strings")
    read.strings("k");
  if (kind == "record")
    read.record("k");
  // error() is asked for only after failed() says there is one.
  return read.failed() ? read.error().text : "";
}

struct Row {
  std::string kind;
  json args;
  std::string reason;  // empty when the read succeeds
};

// A required argument tells a missing key from a null: the first has its own message, the second
// is a type error. Optional reads accept both as absent but still reject a wrong type. An integer
// out of range is an invalid value, while a fraction or a string is an invalid type. So 4294967296
// fails as u32 by one, and 1.5 fails by type.
TEST(ArgumentReader, reports_each_failure_with_the_exact_text) {
  const std::string prefix = "invalid args `k` for command `cmd`: ";
  const Row rows[] = {
      {"boolean", json::object(), "command cmd missing required key k"},
      {"boolean", {{"k", nullptr}}, "invalid type: null, expected a boolean"},
      {"boolean", {{"k", "yes"}}, R"(invalid type: string "yes", expected a boolean)"},
      {"boolean", {{"k", true}}, ""},
      {"optional boolean", json::object(), ""},
      {"optional boolean", {{"k", nullptr}}, ""},
      {"optional boolean", {{"k", 1}}, "invalid type: integer `1`, expected a boolean"},
      {"string", {{"k", false}}, "invalid type: boolean `false`, expected a string"},
      {"string", {{"k", json::object()}}, "invalid type: map, expected a string"},
      {"optional string", {{"k", json::array()}}, "invalid type: sequence, expected a string"},
      {"u32", {{"k", -1}}, "invalid value: integer `-1`, expected u32"},
      {"u32", {{"k", 4294967296}}, "invalid value: integer `4294967296`, expected u32"},
      {"u32", {{"k", 4294967295}}, ""},
      {"u32", {{"k", 1.5}}, "invalid type: floating point `1.5`, expected u32"},
      {"optional u32", {{"k", "3"}}, R"(invalid type: string "3", expected u32)"},
      {"u64", {{"k", 18446744073709551615ULL}}, ""},
      {"u64", {{"k", -5}}, "invalid value: integer `-5`, expected u64"},
      {"strings", {{"k", json::object()}}, "invalid type: map, expected a sequence"},
      {"strings", {{"k", {"a", 2}}}, "invalid type: integer `2`, expected a string"},
      {"strings", {{"k", json::array()}}, ""},
      {"record", {{"k", "x"}}, R"(invalid type: string "x", expected a map)"},
  };
  for (const Row& row : rows) {
    // The prefix naming key and command is the same for each failure, so rows hold only the
    // reason. An empty reason expects an empty error.
    EXPECT_EQ(first_error(row.kind, row.args), row.reason.empty() ? "" : prefix + row.reason)
        << row.kind << " " << row.args.dump();
  }
}

// The drops value has the wrong type and would fail by itself, yet the error must still name on,
// which was read first. Once a read has failed, later ones return nothing and leave the error
// alone.
TEST(ArgumentReader, reports_the_first_failing_key_and_reads_nothing_after_it) {
  ArgumentReader read("notch_set", {{"drops", "no"}});
  read.boolean("on");
  auto drops = read.optional_boolean("drops");
  EXPECT_EQ(read.error().text,
            "invalid args `on` for command `notch_set`: command notch_set missing required key on");
  EXPECT_FALSE(drops.has_value());
}

// Null arguments give the usual missing key message, so a command sent without a body needs no
// check of its own.
TEST(ArgumentReader, treats_a_missing_argument_object_as_one_without_keys) {
  ArgumentReader read("notch_pin", nullptr);
  read.boolean("on");
  EXPECT_EQ(read.error().text,
            "invalid args `on` for command `notch_pin`: command notch_pin missing required key on");
}

}  // namespace
}  // namespace pagewell
