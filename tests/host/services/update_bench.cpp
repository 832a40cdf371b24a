// Prints how long verifying and installing an update archive take; asserts nothing.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "services/update/bundle_installer.h"
#include "services/update/minisign.h"
#include "support/update_fixtures.h"

namespace {

using namespace pagewell::services;
namespace fs = std::filesystem;

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// A bundle of `files` members of `file_bytes` random bytes each, so gzip cannot shrink it.
std::string make_archive(int files, std::size_t file_bytes) {
  std::mt19937 random(7);
  std::vector<testing::ArchiveMember> members = {{"Pagewell.app/Contents/MacOS/pagewell",
                                                  testing::ArchiveMember::Kind::File, "#!/bin/sh\n",
                                                  0755}};
  for (int i = 0; i < files; ++i) {
    std::string data(file_bytes, '\0');
    for (char& byte : data)
      byte = static_cast<char>(random());
    members.push_back({"Pagewell.app/Contents/Resources/file-" + std::to_string(i),
                       testing::ArchiveMember::Kind::File, data, 0644});
  }
  return testing::make_tar_gz(members);
}

}  // namespace

int main() {
  testing::MinisignKeyPair key;
  auto public_key = *parse_minisign_public_key(key.public_key());
  for (auto [files, file_bytes] :
       {std::pair{10, std::size_t{1} << 20}, std::pair{1000, std::size_t{8} << 10}}) {
    std::string archive = make_archive(files, file_bytes);
    std::string signature = key.sign(archive);
    auto start = std::chrono::steady_clock::now();
    bool verified = verify_minisign(public_key, signature, archive).ok();
    double verify_ms = milliseconds_since(start);

    testing::TemporaryFolder folder;
    fs::path bundle = folder.path() / "Pagewell.app";
    testing::write_file(bundle / "Contents/MacOS/pagewell", "#!/bin/sh\n", 0755);
    start = std::chrono::steady_clock::now();
    bool installed = install_bundle_archive(archive, bundle, "pagewell").ok();
    double install_ms = milliseconds_since(start);
    std::printf(
        "update archive %.1f MiB (%d files): verify %.1f ms (%s), unpack and swap %.1f ms (%s)\n",
        static_cast<double>(archive.size()) / (1 << 20), files, verify_ms,
        verified ? "ok" : "FAILED", install_ms, installed ? "ok" : "FAILED");
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024);
  return 0;
}
