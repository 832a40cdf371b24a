// Stands in for the host in the install-and-relaunch test: copied into a bundle as its
// executable, it checks the given update server, installs and asks to exit as the host does.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "services/linux/curl_http_client.h"
#include "services/update/update_manifest.h"
#include "services/update/update_system.h"

int main(int argc, char** argv) {
  using namespace pagewell::services;
  if (argc != 3) {
    std::cerr << "usage: update_flow_probe <manifest url> <public key>\n";
    return 2;
  }
  CurlHttpClient http(UpdateTransport::HttpsOrLoopbackHttp);
  UpdaterSettings settings{argv[1], argv[2], "0.1.28", std::string(update_platform_key()),
                           UpdateTransport::HttpsOrLoopbackHttp};
  PendingUpdate pending;
  auto checked = update_check(pending, make_updater_factory(settings, http));
  if (!checked) {
    std::cout << "check failed: " << checked.error() << "\n";
    return 3;
  }
  std::cout << checked->dump() << "\n";
  int exit_code = -1;
  auto installed = update_install_and_relaunch(
      pending, system_install_steps([&exit_code](int code) { exit_code = code; }));
  if (!installed) {
    std::cout << "install failed: " << installed.error() << "\n";
    return 4;
  }
  std::cout.flush();
  return exit_code;
}
