#include "core/navigation_policy.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

TEST(DecideNavigation, refuses_local_files_so_a_dropped_file_never_replaces_the_app) {
  for (const char* url : {"file:///home/ann/notes.pdf", "FILE:///tmp/x", "File:relative"}) {
    EXPECT_EQ(decide_navigation(url), NavigationDecision::Refuse) << url;
  }
  for (const char* url : {"pgw-app://localhost/index.html", "about:blank", "https://example.com/",
                          "data:text/plain,hi", "blob:pgw-app://localhost/1", "profile:x"}) {
    EXPECT_EQ(decide_navigation(url), NavigationDecision::Allow) << url;
  }
}

}  // namespace
}  // namespace pagewell
