/*
 * Checks that arbitrary text becomes a double-quoted script literal that can sit inside an HTML
 * script element. Besides quotes, backslashes and control characters, the markup characters <, >
 * and & and the separators U+2028 and U+2029 are written as escapes. server_url_script is then
 * checked to apply the same escaping in a complete assignment.
 */
#include "core/script_literal.h"

#include <gtest/gtest.h>

#include "core/host_settings.h"

namespace pagewell {
namespace {

struct LiteralCase {
  std::string text;
  const char* literal;
};

TEST(ScriptStringLiteral, escapes_everything_that_could_break_out_of_a_script) {
  // The NUL row needs its length, 3 + 1 + 4 + 1 + 3 + 1 = 13. Its literal is split after \x07
  // because the hex escape would otherwise take in the "de" of "del".
  const LiteralCase rows[] = {
      {"http://127.0.0.1:8420", R"("http://127.0.0.1:8420")"},
      {"", R"("")"},
      {R"x(alert("gotcha"))x", R"x("alert(\"gotcha\")")x"},
      {R"(back\slash)", R"("back\\slash")"},
      {"'single'", R"("'single'")"},
      {"</script><script>alert(1)</script>",
       R"("\u003c/script\u003e\u003cscript\u003ealert(1)\u003c/script\u003e")"},
      {"<!-- a & b -->", R"("\u003c!-- a \u0026 b --\u003e")"},
      {"line\nfeed\rreturn\ttab", R"("line\nfeed\rreturn\ttab")"},
      {std::string("nul\0bell\x07"
                   "del\x7F",
                   13),
       R"("nul\u0000bell\u0007del\u007f")"},
      {"sep\xE2\x80\xA8para\xE2\x80\xA9", R"("sep\u2028para\u2029")"},
      {"caf\xC3\xA9 \xF0\x9F\x93\x9D", "\"caf\xC3\xA9 \xF0\x9F\x93\x9D\""},
      {"bad\xFF\xC3", "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"${template} `tick`", R"("${template} `tick`")"},
  };
  for (const LiteralCase& row : rows) {
    EXPECT_EQ(script_string_literal(row.text), row.literal) << row.text;
  }
}

TEST(ServerUrlScript, assigns_the_escaped_address_to_the_window) {
  EXPECT_EQ(
      server_url_script("https://notes.example/\"</script>\xE2\x80\xA8"),
      R"(window.__PAGEWELL_SERVER_URL__ = "https://notes.example/\"\u003c/script\u003e\u2028";)");
}

}  // namespace
}  // namespace pagewell
