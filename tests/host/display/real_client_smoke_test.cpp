#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include "host_under_test.h"

namespace pagewell::testing {
namespace {

// Linked with the web client of PAGEWELL_WEB_DIST instead of the test fixture.
TEST(RealClient, loads_and_renders_in_the_real_host) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  EXPECT_STREQ(webkit_web_view_get_uri(host.main_window().web_view().native()),
               "pgw-app://localhost/index.html");
  bool rendered = pump_until(
      [&] {
        auto result = host.run_script(
            "const root = document.getElementById('root'); return !!root && root.childElementCount "
            "> 0;",
            5s);
        return result && result->ok && result->value == "true";
      },
      20s);
  EXPECT_TRUE(rendered) << "#root stayed empty: the client's scripts did not run";
}

}  // namespace
}  // namespace pagewell::testing
