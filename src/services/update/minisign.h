#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/result.h"

namespace pagewell::services {

/// An Ed25519 public key in minisign's format, with the id that signatures name it by.
struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

/// Reads a public key given as the base64 of a minisign public-key file (comment line and key
/// line), as the build settings carry it.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view base64_key_file);

/// Checks `data` against a signature given as the base64 of a minisign signature file: the
/// key id must be the key's, the signature of the data (plain or BLAKE2b-prehashed) must
/// verify, and so must the signature over the trusted comment.
Result<Done> verify_minisign(const MinisignPublicKey& key, std::string_view base64_signature_file,
                             std::string_view data);

}  // namespace pagewell::services
