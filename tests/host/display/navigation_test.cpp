#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include "host_under_test.h"

namespace pagewell::testing {
namespace {

TEST(Navigation, never_leaves_the_app_for_a_local_file) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  ASSERT_TRUE(host.run_script("location.href = 'file:///etc/hostname'; return true;").has_value());
  pump_for(1500ms);
  EXPECT_STREQ(webkit_web_view_get_uri(host.main_window().web_view().native()),
               "pgw-app://localhost/index.html");
  for (const std::string& url : host.started_urls()) {
    EXPECT_FALSE(url.starts_with("file:")) << url;
  }
}

TEST(Navigation, hands_a_dropped_file_to_the_page_drop_handlers) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  auto result = host.run_script(R"js(
    let received = null;
    document.addEventListener("dragover", (event) => event.preventDefault());
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      received = event.dataTransfer.files[0].name;
    });
    const transfer = new DataTransfer();
    transfer.items.add(new File(["hello"], "note.txt", { type: "text/plain" }));
    const root = document.getElementById("root");
    for (const type of ["dragenter", "dragover", "drop"]) {
      root.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
    }
    return received;
  )js");
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->ok) << result->value;
  EXPECT_EQ(result->value, R"("note.txt")");
}

TEST(Navigation, follows_app_routes_to_their_pages) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  ASSERT_TRUE(host.load("sign-in"));
  auto title = host.run_script("return document.title");
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->value, R"("Sign in")");
}

TEST(Navigation, shows_no_page_dialogs_and_answers_confirm_false_and_prompt_null) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  auto answers = host.run_script("alert('hi'); return [confirm('sure?'), prompt('name?')];");
  ASSERT_TRUE(answers.has_value());
  EXPECT_EQ(answers->value, "[false,null]");
}

}  // namespace
}  // namespace pagewell::testing
