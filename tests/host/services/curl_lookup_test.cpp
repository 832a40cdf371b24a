#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string_view>
#include <thread>

#include "services/linux/curl_http_client.h"

namespace {

// The one name whose lookup stands for a resolver that never answers: it hangs until the test
// lets it go, however long the request waits. Every other name is looked up as usual.
constexpr std::string_view kSilentName = "updates.silent-resolver.test";

struct SilentLookup {
  std::mutex mutex;
  std::condition_variable changed;
  bool asked = false;
  bool released = false;
};

SilentLookup& silent_lookup() {
  static SilentLookup lookup;
  return lookup;
}

void release_silent_lookup() {
  SilentLookup& lookup = silent_lookup();
  std::lock_guard lock(lookup.mutex);
  lookup.released = true;
  lookup.changed.notify_all();
}

}  // namespace

// Defined in the test program, so libcurl's resolver thread calls this one.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
  if (node && std::string_view(node) == kSilentName) {
    SilentLookup& lookup = silent_lookup();
    std::unique_lock lock(lookup.mutex);
    lookup.asked = true;
    lookup.changed.wait(lock, [&] { return lookup.released; });
    return EAI_AGAIN;
  }
  using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static auto system_lookup = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return system_lookup(node, service, hints, result);
}

namespace pagewell::services {
namespace {

using namespace std::chrono_literals;

TEST(CurlHttpClient, a_lookup_that_never_answers_ends_the_request_at_its_timeout) {
  CurlHttpClient http{UpdateTransport::HttpsOnly};
  std::packaged_task<Result<std::string>()> request([&http] {
    return http.get("https://" + std::string(kSilentName) + "/desktop/latest.json", 1024, 1s);
  });
  auto answer = request.get_future();
  std::thread requester(std::move(request));
  // The lookup answers only once released, so only the request's own timeout can end it first;
  // the deadline merely turns a request that waits for the lookup into a failure, not a hang.
  bool ended_first = answer.wait_for(60s) == std::future_status::ready;
  release_silent_lookup();
  requester.join();

  {
    std::lock_guard lock(silent_lookup().mutex);
    ASSERT_TRUE(silent_lookup().asked) << "the request never looked the name up";
  }
  ASSERT_TRUE(ended_first) << "the request waited for the lookup past its timeout";
  Result<std::string> result = answer.get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "cannot reach the update server");
}

}  // namespace
}  // namespace pagewell::services
