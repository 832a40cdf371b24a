// Prints the size of the embedded web client: compressed as carried in the executable and
// decoded as served.

#include <cstdio>

#include "core/embedded_assets.h"
#include "core/embedded_web_assets.h"

int main() {
  pagewell::EmbeddedAssetSet set = pagewell::embedded_web_assets();
  std::size_t compressed = 0;
  std::size_t decoded = 0;
  std::size_t undecodable = 0;
  for (const pagewell::EmbeddedAsset& asset : set.assets) {
    compressed += asset.data.size();
    if (auto bytes = pagewell::find_asset(set, asset.path)) {
      decoded += bytes->size();
    } else {
      ++undecodable;
    }
  }
  std::printf("files %zu\ncompressed_bytes %zu\ndecoded_bytes %zu\nscript_hashes %zu\n",
              set.assets.size(), compressed, decoded, set.script_hashes.size());
  if (undecodable > 0) {
    std::printf("undecodable_files %zu\n", undecodable);
  }
  return 0;
}
