/*
 * Checks percent_decode_lossy against a table of inputs and expected bytes. UTF-8 validity is
 * judged on the decoded bytes, so %C3%A9 gives one character while a lone %FF gives U+FFFD. A
 * decoded NUL has its own test because the table's C strings would end at it.
 */
#include "core/percent_decoding.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

struct DecodingCase {
  const char* encoded;
  const char* decoded;
};

TEST(PercentDecodeLossy, decodes_escapes_and_replaces_invalid_utf8) {
  const DecodingCase rows[] = {
      {"", ""},
      {"/plain/path", "/plain/path"},
      {"%41%62", "Ab"},
      {"%2e%2e/%2E%2E", "../.."},
      {"a%20b+c", "a b+c"},
      {"%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9"},
      {"%F0%9F%93%9D", "\xF0\x9F\x93\x9D"},
      // Malformed escapes stay as written.
      {"%", "%"},
      {"%4", "%4"},
      {"%zz%4g", "%zz%4g"},
      {"100%", "100%"},
      // Invalid UTF-8, decoded or raw, becomes U+FFFD, one per maximal ill-formed subpart.
      {"%FF", "\xEF\xBF\xBD"},
      {"a%C3", "a\xEF\xBF\xBD"},
      {"%E2%82x", "\xEF\xBF\xBDx"},
      {"%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"%F4%90%80%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"raw\xFFtail", "raw\xEF\xBF\xBDtail"},
  };
  for (const DecodingCase& row : rows) {
    EXPECT_EQ(percent_decode_lossy(row.encoded), std::string(row.decoded)) << row.encoded;
  }
}

TEST(PercentDecodeLossy, keeps_a_decoded_nul_byte) {
  // The explicit length of 3 keeps the bytes after the NUL; built from the literal alone, the
  // expected string would be just "a".
  EXPECT_EQ(percent_decode_lossy("a%00b"), std::string("a\0b", 3));
}

}  // namespace
}  // namespace pagewell
