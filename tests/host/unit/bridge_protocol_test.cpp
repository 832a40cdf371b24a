/*
 * Covers the path of a bridge call from request to answer, and the script that sends events to the
 * page. A request must first pass admit_ipc_request, then ipc_command_name takes the command from
 * its URL and decode_call_body fills the call. encode_answer turns the result into a status, a
 * content type and bytes.
 */
#include "core/bridge_protocol.h"

#include <gtest/gtest.h>

#include "core/bridge_script.h"

namespace pagewell {
namespace {

constexpr const char* kAppPage = "pgw-app://localhost/index.html";

// Admission needs both the matching key header and a view showing an app page. The origin header
// may be missing, but if present it must be the app origin, so even the string null is refused.
TEST(BridgeProtocol, admits_only_calls_with_this_launch_key_from_app_pages) {
  const std::string key = "k1";
  struct Row {
    std::map<std::string, std::string> headers;
    std::string view_uri;
    bool admitted;
  };
  const Row rows[] = {
      {{{"x-pagewell-key", "k1"}}, kAppPage, true},
      {{{"x-pagewell-key", "k1"}, {"origin", "pgw-app://localhost"}}, kAppPage, true},
      {{{"x-pagewell-key", "k2"}}, kAppPage, false},
      {{}, kAppPage, false},
      {{{"x-pagewell-key", "k1"}, {"origin", "https://evil.example"}}, kAppPage, false},
      {{{"x-pagewell-key", "k1"}, {"origin", "null"}}, kAppPage, false},
      {{{"x-pagewell-key", "k1"}}, "https://evil.example/", false},
      {{{"x-pagewell-key", "k1"}}, "pgw-app://localhost.evil/index.html", false},
      {{{"x-pagewell-key", "k1"}}, "data:text/html,hi", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(admit_ipc_request({row.headers, row.view_uri}, key), row.admitted) << row.view_uri;
  }
  // An empty expected key admits nobody, even though the header equals it.
  EXPECT_FALSE(admit_ipc_request({{{"x-pagewell-key", ""}}, kAppPage}, ""));
  // Each launch key has 64 characters, and two calls in a row must differ.
  EXPECT_EQ(make_launch_key().size(), 64u);
  EXPECT_NE(make_launch_key(), make_launch_key());
}

// The name is what follows /__ipc/, without the query and with escapes decoded: %3A becomes a
// colon and %7C a vertical bar. Other paths and other schemes yield nothing.
TEST(BridgeProtocol, reads_the_command_name_from_the_ipc_path_of_the_app_origin_only) {
  EXPECT_EQ(ipc_command_name("pgw-app://localhost/__ipc/archive_write"), "archive_write");
  EXPECT_EQ(ipc_command_name("pgw-app://localhost/__ipc/plugin%3Awindow%7Cclose?x"),
            "plugin:window|close");
  EXPECT_EQ(ipc_command_name("pgw-app://localhost/index.html"), std::nullopt);
  EXPECT_EQ(ipc_command_name("https://localhost/__ipc/show_window"), std::nullopt);
}

// The kind of answer selects the encoding: JSON and raw bytes get status 200, and an error gets
// 400 with its text as a quoted JSON string.
TEST(BridgeProtocol, encodes_json_bytes_and_error_answers) {
  auto json = encode_answer(nlohmann::json{{"a", 1}});
  EXPECT_EQ(json.status, 200);
  EXPECT_EQ(json.content_type, "application/json");
  EXPECT_EQ(std::string(json.body.begin(), json.body.end()), R"({"a":1})");
  auto bytes = encode_answer(CommandBytes{1, 2});
  EXPECT_EQ(bytes.content_type, "application/octet-stream");
  EXPECT_EQ(bytes.body, (CommandBytes{1, 2}));
  auto error = encode_answer(CommandError{"Command x not found"});
  EXPECT_EQ(error.status, 400);
  EXPECT_EQ(std::string(error.body.begin(), error.body.end()), R"("Command x not found")");
}

// An empty result means success. An octet-stream body goes unparsed into body and leaves args
// null, while a call without that content type is parsed as JSON. The command name must be set
// beforehand, because the error text quotes it.
TEST(BridgeProtocol, reads_raw_bodies_by_content_type_and_refuses_broken_json) {
  CommandCall raw;
  raw.headers["content-type"] = "application/octet-stream";
  EXPECT_EQ(decode_call_body(raw, {9, 8}), std::nullopt);
  EXPECT_TRUE(raw.args.is_null());
  EXPECT_EQ(raw.body, (CommandBytes{9, 8}));

  CommandCall broken;
  broken.name = "notch_set";
  std::string text = "{on:";
  auto failure = decode_call_body(broken, CommandBytes(text.begin(), text.end()));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->text, "invalid args for command `notch_set`: the body is not JSON");
}

// A literal closing script tag would end an inline script element early, and U+2028 ends a line
// inside string literals in JavaScript before ES2019. Neither may therefore appear raw in the
// output, where the payload is a string handed to JSON.parse.
TEST(BridgeScript, keeps_hostile_event_payloads_inside_a_string_literal) {
  std::string script =
      event_dispatch_script("desktop://link", "\"</script><script>alert(1)</script>\xE2\x80\xA8'");
  EXPECT_EQ(script.find("</script>"), std::string::npos);
  EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos);
  EXPECT_TRUE(
      script.starts_with("window.__PAGEWELL_BRIDGE__?.dispatch(\"desktop://link\", "
                         "JSON.parse(\""))
      << script;
}

}  // namespace
}  // namespace pagewell
