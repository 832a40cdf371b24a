#include "core/host_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pagewell {
namespace {

EnvironmentLookup environment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> const char* {
    auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

TEST(ReadHostSettings, defaults_to_the_local_server_and_no_bench_report) {
  HostSettings settings = read_host_settings(environment({}));
  EXPECT_EQ(settings.server_url, "http://127.0.0.1:8420");
  EXPECT_FALSE(settings.bench);
  EXPECT_FALSE(settings.mock_capture_devices);
}

TEST(ReadHostSettings, takes_the_server_address_and_switches_from_the_environment) {
  HostSettings settings =
      read_host_settings(environment({{"PAGEWELL_SERVER_URL", "https://notes.example:9000"},
                                      {"PAGEWELL_BENCH", "1"},
                                      {"PAGEWELL_MOCK_CAPTURE_DEVICES", "1"}}));
  EXPECT_EQ(settings.server_url, "https://notes.example:9000");
  EXPECT_TRUE(settings.bench);
  EXPECT_TRUE(settings.mock_capture_devices);
}

TEST(ReadHostSettings, ignores_an_empty_address_and_other_bench_values) {
  HostSettings settings =
      read_host_settings(environment({{"PAGEWELL_SERVER_URL", ""}, {"PAGEWELL_BENCH", "yes"}}));
  EXPECT_EQ(settings.server_url, "http://127.0.0.1:8420");
  EXPECT_FALSE(settings.bench);
}

}  // namespace
}  // namespace pagewell
