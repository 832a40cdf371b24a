#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>

#include "host_under_test.h"

namespace pagewell::testing {
namespace {

TEST(CapabilityProbe, the_app_origin_offers_the_storage_and_script_features_the_client_needs) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  ASSERT_TRUE(host.load("probe.html"));
  auto result = host.run_script("return await window.probeCapabilities()", 60s);
  ASSERT_TRUE(result.has_value()) << "the probe did not answer in time";
  ASSERT_TRUE(result->ok) << result->value;
  nlohmann::json report = nlohmann::json::parse(result->value);
  std::cout << "[probe] " << report.dump() << std::endl;

  EXPECT_EQ(report["origin"], "pgw-app://localhost");
  EXPECT_EQ(report["secureContext"], "true");
  for (const char* capability :
       {"indexedDB", "localStorage", "originPrivateFileSystem", "storageEstimate", "cacheStorage",
        "webAssemblyStreaming", "moduleWorker", "randomUUID"}) {
    EXPECT_EQ(report[capability], "ok") << capability;
  }
  // Writing files of the origin private file system (createWritable, createSyncAccessHandle) is
  // not offered by WebKitGTK 2.50 even with its file system features on; the report above shows
  // whether that changed.
}

}  // namespace
}  // namespace pagewell::testing
