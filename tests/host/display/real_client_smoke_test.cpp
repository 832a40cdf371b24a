#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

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

// Paste to inbox reads the clipboard from a shortcut, outside any paste event, which WebKit
// lets a page do only with the host's leave.
TEST(RealClient, an_app_page_reads_the_system_clipboard_from_a_script) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "from the desktop", -1);
  auto result = host.run_script(
      "try { return await navigator.clipboard.readText(); } catch (e) { return 'refused: ' + e; }",
      60s);
  ASSERT_TRUE(result && result->ok) << (result ? result->value : "no answer");
  EXPECT_EQ(nlohmann::json::parse(result->value), "from the desktop");
}

// The legal pages are embedded entries of their own, with their own document title.
TEST(RealClient, loads_the_privacy_page_from_its_embedded_entry) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  ASSERT_TRUE(host.load("privacy"));
  bool rendered = pump_until(
      [&] {
        auto result = host.run_script(
            "return !!document.querySelector('[data-testid=\"static-privacy\"]');", 5s);
        return result && result->ok && result->value == "true";
      },
      20s);
  ASSERT_TRUE(rendered) << "the privacy page did not render";
  auto title = host.run_script("return document.title");
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->value, R"("Privacy Policy · Pagewell")");
  auto footer = host.run_script(
      "return [...document.querySelectorAll('nav[aria-label=\"Legal\"] a')].map((a) => "
      "a.textContent).join('|');");
  ASSERT_TRUE(footer.has_value());
  EXPECT_EQ(footer->value, R"("Terms of Service|Support|Delete your account")");
}

// The on-device embedding runner, as the client loads it: its chunk and both WebAssembly builds
// come from the app scheme; the model is a generated GGUF from a loopback server. The engine
// lacks the WebAssembly features of the default build, so the runner must pick the other one.
TEST(RealClient, embeds_a_query_with_the_device_model_runner) {
  const char* model_url = std::getenv("PAGEWELL_TINY_MODEL_URL");
  if (model_url == nullptr) {
    GTEST_SKIP() << "set PAGEWELL_TINY_MODEL_URL to a served generated model";
  }
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  const std::string script = R"js(
    const steps = (window.__runnerSteps = []);
    window.addEventListener('error', (e) => steps.push('error: ' + e.message));
    window.addEventListener('unhandledrejection', (e) => steps.push('rejection: ' + e.reason));
    // Read before the runner loads: it fills in the feature for its own glue code.
    const jspi = typeof WebAssembly.Suspending === 'function';
    const main = document.querySelector('script[type="module"][src]').getAttribute('src');
    const code = await (await fetch(main)).text();
    const chunk = code.match(/wllamaRunner-[\w-]+\.js/)[0];
    steps.push('chunk ' + chunk);
    const { loadWllamaRunner } = await import('/assets/' + chunk);
    const model = await (await fetch(MODEL_URL, { credentials: 'omit' })).blob();
    steps.push('model ' + model.size);
    const runner = await loadWllamaRunner(model);
    steps.push('loaded');
    const first = await runner.embed('automobile');
    const again = await runner.embed('automobile');
    const other = await runner.embed('garden');
    await runner.close();
    // The storage the model lands in here, written as a download writes it: a commit shows the
    // new content, a discard leaves it as it was.
    const storageChunk = code.match(/modelStorage-[\w-]+\.js/)[0];
    const { browserModelStorage } = await import('/assets/' + storageChunk);
    const storage = await browserModelStorage();
    const kept = await storage.create('probe.gguf');
    await kept.write(new Uint8Array(1000));
    await kept.write(new Uint8Array(24));
    await kept.commit();
    const dropped = await storage.create('probe.gguf');
    await dropped.write(new Uint8Array(10));
    await dropped.discard();
    const cached = (await storage.read('probe.gguf')).size;
    await storage.remove('probe.gguf');
    const removed = await storage.read('probe.gguf');
    steps.push('stored');
    const cosine = (a, b) => {
      let dot = 0, aa = 0, bb = 0;
      a.forEach((v, i) => { dot += v * b[i]; aa += v * v; bb += b[i] * b[i]; });
      return dot / Math.sqrt(aa * bb);
    };
    return {
      length: first.length,
      same: first.every((v, i) => v === again[i]),
      otherCosine: cosine(first, other),
      jspi,
      cached,
      removed: removed === null,
    };
  )js";
  std::string body = "const MODEL_URL = " + nlohmann::json(model_url).dump() + ";" + script;
  auto result = host.run_script(body, 120s);
  if (!result.has_value()) {
    auto steps = host.run_script("return JSON.stringify(window.__runnerSteps)", 5s);
    FAIL() << "the runner did not answer in time; it got to " << (steps ? steps->value : "?");
  }
  ASSERT_TRUE(result->ok) << result->value;
  std::cout << "[device model] " << result->value << std::endl;
  nlohmann::json report = nlohmann::json::parse(result->value);
  EXPECT_EQ(report["length"], 64);
  EXPECT_EQ(report["same"], true);
  EXPECT_LT(report["otherCosine"].get<double>(), 0.9);
  EXPECT_EQ(report["jspi"], false) << "this engine could run the default build";
  EXPECT_EQ(report["cached"], 1024);
  EXPECT_EQ(report["removed"], true);
}

}  // namespace
}  // namespace pagewell::testing
