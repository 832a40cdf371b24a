#include "core/embedded_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace pagewell {
namespace {

constexpr std::size_t kOutputGrowthStep = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> output(std::max(stream.size(), kOutputGrowthStep));
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::size_t written = 0;
  while (true) {
    std::size_t available_out = output.size() - written;
    std::uint8_t* next_out = output.data() + written;
    BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    written = output.size() - available_out;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) {
          return std::nullopt;
        }
        output.resize(written);
        return output;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        output.resize(output.size() + kOutputGrowthStep);
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

std::optional<std::vector<std::uint8_t>> find_asset(const EmbeddedAssetSet& set,
                                                    std::string_view path) {
  auto entry = std::lower_bound(
      set.assets.begin(), set.assets.end(), path,
      [](const EmbeddedAsset& asset, std::string_view key) { return asset.path < key; });
  if (entry == set.assets.end() || entry->path != path) {
    return std::nullopt;
  }
  return decode_brotli(entry->data);
}

}  // namespace pagewell
