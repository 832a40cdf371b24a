// Runs against a real Secret Service; CTest starts one in a private D-Bus session.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "services/keychain/auth_token_commands.h"
#include "services/linux/libsecret_store.h"

namespace pagewell::services {
namespace {

TEST(SecretServiceStore, sets_reads_replaces_and_clears_one_item_per_origin) {
  LibsecretStore store;
  const char* origin = "https://notes.example.com";
  // Reading or clearing a token that does not exist succeeds with null; an error result is kept
  // for a store that cannot be used.
  EXPECT_EQ(*auth_token_get(store, origin), nullptr);
  EXPECT_EQ(*auth_token_clear(store, origin), nullptr);

  // The path is cut off and the token filed under the origin, so the next call replaces this one.
  // The port belongs to the origin, so 8443 has a token of its own that survives the clearing
  // below.
  ASSERT_EQ(*auth_token_set(store, "https://notes.example.com/app", "first"), nullptr);
  ASSERT_EQ(*auth_token_set(store, origin, "second \xE2\x82\xAC"), nullptr);
  ASSERT_EQ(*auth_token_set(store, "https://notes.example.com:8443", "other port"), nullptr);
  EXPECT_EQ(*auth_token_get(store, origin), "second \xE2\x82\xAC");
  EXPECT_EQ(*auth_token_get(store, "https://notes.example.com:8443"), "other port");

  EXPECT_EQ(*auth_token_clear(store, origin), nullptr);
  EXPECT_EQ(*auth_token_get(store, origin), nullptr);
  EXPECT_EQ(*auth_token_get(store, "https://notes.example.com:8443"), "other port");
}

// Goes to the store directly, below the commands, to count items: a lookup alone could not tell
// one item from two.
TEST(SecretServiceStore, replacing_a_token_keeps_a_single_item) {
  LibsecretStore store;
  const char* account = "session:https://replace.example";
  ASSERT_TRUE(store.store(account, "one").ok());
  ASSERT_TRUE(store.store(account, "two").ok());
  ASSERT_TRUE(store.remove(account).ok());
  // Had the second store added a second item, one would survive the single removal.
  auto left = store.lookup(account);
  ASSERT_TRUE(left.ok()) << left.error();
  EXPECT_FALSE(left->has_value());
}

TEST(SecretServiceStore, an_item_that_is_not_utf8_reads_as_no_token) {
  LibsecretStore store;
  // Stored under the account name that the command reads, but past the command itself. The length
  // is given because the third byte is zero, where a plain literal would end.
  ASSERT_TRUE(store.store("session:https://binary.example", std::string("\xFF\xFE\x00x", 4)).ok());
  auto raw = store.lookup("session:https://binary.example");
  ASSERT_TRUE(raw.ok() && raw->has_value());
  // The store returns all four bytes unchanged; it is the command that turns them into no token.
  EXPECT_EQ(raw->value().size(), 4u);
  EXPECT_EQ(*auth_token_get(store, "https://binary.example"), nullptr);
}

// Stores a token when started by the test below as a process of its own; skipped otherwise.
TEST(SecretServiceStore, writer_process) {
  // The variable is set only for the child, so in an ordinary run this test stores nothing.
  if (!std::getenv("PAGEWELL_SECRET_WRITER"))
    GTEST_SKIP() << "started by the restart test";
  LibsecretStore store;
  ASSERT_EQ(*auth_token_set(store, "https://restart.example", "kept"), nullptr);
}

TEST(SecretServiceStore, a_token_outlives_the_process_that_stored_it) {
  // Without the filter the child would run the test below too, and start a child of its own.
  std::string filter = "--gtest_filter=SecretServiceStore.writer_process";
  // The link is resolved in the child before it loads the program, when it still leads to this
  // test binary.
  char* argv[] = {const_cast<char*>("/proc/self/exe"), filter.data(), nullptr};
  pid_t writer = 0;
  // Set just before the spawn, which passes on the environment, and removed right after, so that
  // writer_process stays skipped in this process.
  setenv("PAGEWELL_SECRET_WRITER", "1", 1);
  int spawned = posix_spawn(&writer, "/proc/self/exe", nullptr, nullptr, argv, environ);
  unsetenv("PAGEWELL_SECRET_WRITER");
  ASSERT_EQ(spawned, 0);
  int status = 0;
  // The child must be gone before the token is read, or the test would not show that it outlives
  // its writer.
  waitpid(writer, &status, 0);
  // A skipped test exits with 0 as well, so this alone does not prove that the token was stored;
  // the read below does.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  LibsecretStore store;
  EXPECT_EQ(*auth_token_get(store, "https://restart.example"), "kept");
}

// Run by CTest without any D-Bus session: the commands answer an error and write nothing.
TEST(NoSecretService, every_command_answers_an_error_text) {
  // Creating the store does not fail without a bus; the error comes from each command.
  LibsecretStore store;
  auto set = auth_token_set(store, "https://notes.example.com", "token");
  ASSERT_FALSE(set.ok());
  // rfind with position 0 checks the start of the text only, as the reason after the colon comes
  // from the system.
  EXPECT_EQ(set.error().rfind("the Secret Service is not available: ", 0), 0u) << set.error();
  EXPECT_FALSE(auth_token_get(store, "https://notes.example.com").ok());
  EXPECT_FALSE(auth_token_clear(store, "https://notes.example.com").ok());
}

}  // namespace
}  // namespace pagewell::services
