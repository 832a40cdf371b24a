#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace pagewell {

/// The server address the web client uses unless the environment names another.
inline constexpr const char* kDefaultServerUrl = "http://127.0.0.1:8420";

/// How long window "main" may stay hidden waiting for the web client to ask to be shown.
inline constexpr std::chrono::seconds kShowFallbackDelay{4};

/// Settings of this run of the host, read from the environment.
struct HostSettings {
  /// The web client's default server address (PAGEWELL_SERVER_URL).
  std::string server_url;
  /// Whether to report start-up timings on standard error (PAGEWELL_BENCH=1).
  bool bench = false;
  /// Whether pages get WebKit's mock microphone and camera instead of real devices, for
  /// display tests (PAGEWELL_MOCK_CAPTURE_DEVICES=1).
  bool mock_capture_devices = false;
  /// When window "main" is shown if its page never asks to be; never when empty, which only
  /// display tests choose, so that a slow page load cannot show a window they expect hidden.
  std::optional<std::chrono::milliseconds> show_fallback_delay = kShowFallbackDelay;
};

/// Looks up an environment variable; nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

HostSettings read_host_settings(const EnvironmentLookup& lookup);

/// The script, run before any page script, that hands the server address to the web client.
std::string server_url_script(const std::string& server_url);

}  // namespace pagewell
