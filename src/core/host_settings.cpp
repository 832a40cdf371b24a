#include "core/host_settings.h"

#include <string_view>

#include "core/script_literal.h"

namespace pagewell {

HostSettings read_host_settings(const EnvironmentLookup& lookup) {
  HostSettings settings;
  const char* server_url = lookup("PAGEWELL_SERVER_URL");
  settings.server_url = server_url && *server_url ? server_url : kDefaultServerUrl;
  const char* bench = lookup("PAGEWELL_BENCH");
  settings.bench = bench && std::string_view(bench) == "1";
  const char* mock_capture = lookup("PAGEWELL_MOCK_CAPTURE_DEVICES");
  settings.mock_capture_devices = mock_capture && std::string_view(mock_capture) == "1";
  return settings;
}

std::string server_url_script(const std::string& server_url) {
  return "window.__PAGEWELL_SERVER_URL__ = " + script_string_literal(server_url) + ";";
}

}  // namespace pagewell
