#include "core/embedded_assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <string>

#include "core/asset_resolution.h"
#include "core/embedded_web_assets.h"

namespace pagewell {
namespace {

std::string as_text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

const EmbeddedAsset& fixture_entry(std::string_view path) {
  const EmbeddedAssetSet set = embedded_web_assets();
  auto found = std::find_if(set.assets.begin(), set.assets.end(),
                            [&](const EmbeddedAsset& asset) { return asset.path == path; });
  EXPECT_NE(found, set.assets.end()) << path;
  return *found;
}

std::string csp_hash_of(const std::vector<std::uint8_t>& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, bytes.data(), bytes.size());
  char base64[sodium_base64_ENCODED_LEN(sizeof digest, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return std::string("'sha256-") + base64 + "'";
}

TEST(EmbeddedWebAssets, holds_every_fixture_file_sorted_and_decodable) {
  const EmbeddedAssetSet set = embedded_web_assets();
  std::vector<std::string_view> paths;
  for (const EmbeddedAsset& asset : set.assets) {
    paths.push_back(asset.path);
    EXPECT_TRUE(find_asset(set, asset.path).has_value()) << asset.path;
  }
  EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
  EXPECT_EQ(paths, (std::vector<std::string_view>{
                       "/add.wasm", "/assets/app.js", "/favicon.svg", "/guide/index.html",
                       "/index.html", "/manifest.webmanifest", "/privacy.html", "/privacy.md",
                       "/probe-worker.js", "/probe.html", "/probe.js", "/sign-in.html"}));
  EXPECT_TRUE(as_text(*find_asset(set, "/privacy.md")).starts_with("# Privacy"));
}

TEST(EmbeddedWebAssets, carries_one_csp_hash_per_script_file) {
  const EmbeddedAssetSet set = embedded_web_assets();
  ASSERT_EQ(sodium_init() >= 0, true);
  std::vector<std::string> expected;
  for (const char* script : {"/assets/app.js", "/probe-worker.js", "/probe.js"}) {
    expected.push_back(csp_hash_of(*find_asset(set, script)));
  }
  std::vector<std::string> actual(set.script_hashes.begin(), set.script_hashes.end());
  EXPECT_EQ(actual, expected);
  for (const std::string& hash : actual) {
    EXPECT_EQ(hash.size(), 53u) << hash;
  }
}

TEST(FindAsset, is_absent_for_unknown_paths_and_requires_an_exact_match) {
  const EmbeddedAssetSet set = embedded_web_assets();
  EXPECT_FALSE(find_asset(set, "/missing.html").has_value());
  EXPECT_FALSE(find_asset(set, "index.html").has_value());
  EXPECT_FALSE(find_asset(set, "/INDEX.HTML").has_value());
  EXPECT_FALSE(find_asset(set, "/index.html/").has_value());
}

TEST(FindAsset, treats_a_corrupt_stream_as_absent_and_resolution_falls_back_to_index) {
  const EmbeddedAsset& index = fixture_entry("/index.html");
  const EmbeddedAsset& sign_in = fixture_entry("/sign-in.html");
  const std::uint8_t garbage[] = {0x1b, 0xff, 0xff, 0x00, 0x42, 0x13, 0x37};
  std::vector<std::uint8_t> truncated(sign_in.data.begin(), sign_in.data.end() - 2);
  std::vector<std::uint8_t> trailing_junk(sign_in.data.begin(), sign_in.data.end());
  trailing_junk.push_back(0x00);

  for (std::span<const std::uint8_t> broken :
       {std::span<const std::uint8_t>(garbage), std::span<const std::uint8_t>(truncated),
        std::span<const std::uint8_t>(trailing_junk), std::span<const std::uint8_t>()}) {
    const EmbeddedAsset assets[] = {{"/index.html", index.data}, {"/sign-in.html", broken}};
    const EmbeddedAssetSet set{assets, {}};
    EXPECT_FALSE(find_asset(set, "/sign-in.html").has_value());
    auto resolved = resolve_asset_path(set, "pgw-app://localhost/sign-in");
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->path, "/index.html");
  }
}

TEST(DecodeBrotli, decodes_output_far_larger_than_the_stream) {
  std::vector<std::uint8_t> original(1 << 20);
  for (std::size_t i = 0; i < original.size(); ++i) {
    original[i] = static_cast<std::uint8_t>("pagewell"[i % 8]);
  }
  std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(original.size()));
  std::size_t stream_size = stream.size();
  ASSERT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, original.size(),
                                    original.data(), &stream_size, stream.data()));
  stream.resize(stream_size);
  ASSERT_LT(stream.size(), 4096u);
  EXPECT_EQ(decode_brotli(stream), original);
}

}  // namespace
}  // namespace pagewell
