#include <gtest/gtest.h>

#include <string>

#include "services/keychain/auth_token_commands.h"
#include "services/keychain/auth_token_table.h"
#include "services/keychain/keychain_origin.h"
#include "services/keychain/memory_secret_store.h"

namespace pagewell::services {
namespace {

TEST(KeychainOrigin, reduces_an_address_to_its_ascii_origin) {
  struct Row {
    const char* address;
    const char* account;
  };
  for (Row row : std::initializer_list<Row>{
           {"https://notes.example.com", "session:https://notes.example.com"},
           {"https://notes.example.com/api/v1?x=1#top", "session:https://notes.example.com"},
           {"https://user:secret@notes.example.com/", "session:https://notes.example.com"},
           {"HTTPS://Notes.EXAMPLE.com", "session:https://notes.example.com"},
           {"https://notes.example.com:443/", "session:https://notes.example.com"},
           {"http://notes.example.com:80", "session:http://notes.example.com"},
           {"http://notes.example.com:443", "session:http://notes.example.com:443"},
           {"https://notes.example.com:8443", "session:https://notes.example.com:8443"},
           {"http://127.0.0.1:8420", "session:http://127.0.0.1:8420"},
           {"http://0x7f.1:8420", "session:http://127.0.0.1:8420"},
           {"http://[::1]:8420/", "session:http://[::1]:8420"},
           {"http://[0:0:0:0:0:FFFF:7F00:1]", "session:http://[::ffff:7f00:1]"},
           {"https://bücher.example/", "session:https://xn--bcher-kva.example"},
           {"  https://notes.example.com\n", "session:https://notes.example.com"},
           {"https:notes.example.com", "session:https://notes.example.com"},
           {"https://a@b@notes.example.com", "session:https://notes.example.com"},
       }) {
    auto account = keychain_origin(row.address);
    ASSERT_TRUE(account.ok()) << row.address << ": " << account.error();
    EXPECT_EQ(*account, row.account) << row.address;
  }
}

TEST(KeychainOrigin, refuses_what_is_not_an_http_or_https_url) {
  for (const char* address :
       {"", "notes.example.com", "/api", "ws://notes.example.com", "wss://notes.example.com",
        "file:///etc/passwd", "pagewell://p/1", "javascript:alert(1)", "https://", "https://:443",
        "https://notes.example.com:99999", "https://notes.example.com:8a", "http://1.2.3.999",
        "http://[::1", "http://exa mple.com", "http://ex%zzample.com", "http://[fe80::1%25eth0]"}) {
    auto account = keychain_origin(address);
    ASSERT_FALSE(account.ok()) << address << " gave " << *account;
    EXPECT_EQ(account.error(), "invalid origin") << address;
  }
}

TEST(AuthTokenCommands, store_read_replace_and_clear_one_item_per_origin) {
  MemorySecretStore store;
  EXPECT_EQ(*auth_token_get(store, "https://notes.example.com"), nullptr);
  EXPECT_EQ(*auth_token_clear(store, "https://notes.example.com"), nullptr);

  EXPECT_EQ(*auth_token_set(store, "https://notes.example.com/app", "first"), nullptr);
  EXPECT_EQ(*auth_token_set(store, "https://NOTES.example.com:443", "second"), nullptr);
  EXPECT_EQ(*auth_token_set(store, "https://notes.example.com:8443", "other port"), nullptr);
  EXPECT_EQ(store.size(), 2u);
  EXPECT_EQ(*auth_token_get(store, "https://notes.example.com"), "second");
  EXPECT_EQ(*auth_token_get(store, "https://notes.example.com:8443"), "other port");

  EXPECT_EQ(*auth_token_clear(store, "https://notes.example.com/"), nullptr);
  EXPECT_EQ(*auth_token_get(store, "https://notes.example.com"), nullptr);
  EXPECT_EQ(store.size(), 1u);
}

TEST(AuthTokenCommands, token_limit_counts_utf8_bytes_and_is_checked_before_the_origin) {
  MemorySecretStore store;
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  std::string at_limit;
  for (int i = 0; i < 1365; ++i)
    at_limit += euro;
  at_limit += "a";  // 4,096 bytes in 1,366 characters
  struct Row {
    std::string origin;
    std::string token;
    const char* error;  // nullptr when accepted
  };
  for (const Row& row : std::initializer_list<Row>{
           {"https://a.example", at_limit, nullptr},
           {"https://a.example", at_limit + "a", "invalid token"},
           {"https://a.example", "", "invalid token"},
           {"ws://a.example", "", "invalid token"},
           {"ws://a.example", "ok", "invalid origin"},
       }) {
    auto result = auth_token_set(store, row.origin, row.token);
    if (row.error) {
      ASSERT_FALSE(result.ok()) << row.token.size();
      EXPECT_EQ(result.error(), row.error);
    } else {
      EXPECT_TRUE(result.ok()) << result.error();
    }
  }
  EXPECT_EQ(*auth_token_get(store, "https://a.example"), at_limit);
}

TEST(AuthTokenCommands, bytes_that_are_not_utf8_read_as_no_token) {
  MemorySecretStore store;
  ASSERT_TRUE(store.store("session:https://a.example", "\xC3\x28").ok());
  EXPECT_EQ(*auth_token_get(store, "https://a.example"), nullptr);
}

TEST(AuthTokenTable, refuses_missing_or_non_string_arguments_before_the_store_is_touched) {
  CommandTable table;
  auto store = std::make_shared<MemorySecretStore>();
  register_auth_token_commands(table, store);
  auto call = [&](const char* name, nlohmann::json args) {
    CommandCall command;
    command.name = name;
    command.args = std::move(args);
    return table.find(name)->body(command);
  };
  EXPECT_EQ(std::get<CommandError>(call("auth_token_set", {{"origin", "https://a.example"}})).text,
            "invalid args `token` for command `auth_token_set`: command auth_token_set missing "
            "required key token");
  EXPECT_NE(std::get<CommandError>(call("auth_token_get", {{"origin", 7}}))
                .text.find("invalid args `origin` for command `auth_token_get`"),
            std::string::npos);
  EXPECT_EQ(store->size(), 0u);

  EXPECT_EQ(std::get<nlohmann::json>(
                call("auth_token_set", {{"origin", "https://a.example"}, {"token", "t"}})),
            nullptr);
  EXPECT_EQ(std::get<nlohmann::json>(call("auth_token_get", {{"origin", "https://a.example/x"}})),
            "t");
  EXPECT_EQ(std::get<CommandError>(call("auth_token_clear", {{"origin", "file:///x"}})).text,
            "invalid origin");
  for (const char* name : {"auth_token_get", "auth_token_set", "auth_token_clear"}) {
    EXPECT_EQ(table.find(name)->thread, CommandThread::Worker) << name;
  }
}

}  // namespace
}  // namespace pagewell::services
