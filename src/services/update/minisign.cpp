#include "services/update/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace pagewell::services {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

std::optional<std::string> decode_base64(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), "\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string hex_key_id(const std::uint8_t* id) {
  // minisign prints key ids as a little-endian 64-bit number.
  std::string out;
  char digits[3];
  for (int i = 7; i >= 0; --i) {
    std::snprintf(digits, sizeof digits, "%02X", id[i]);
    out += digits;
  }
  return out;
}

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view base64_key_file) {
  if (sodium_init() < 0) {
    return Error{"the signature library cannot start"};
  }
  auto file = decode_base64(base64_key_file);
  if (!file) {
    return Error{"the update public key is not base64"};
  }
  auto lines = lines_of(*file);
  if (lines.size() < 2 || lines[0].substr(0, kUntrustedPrefix.size()) != kUntrustedPrefix) {
    return Error{"the update public key is not a minisign public key"};
  }
  auto raw = decode_base64(lines[1]);
  if (!raw || raw->size() != 42 || raw->substr(0, 2) != "Ed") {
    return Error{"the update public key is not a minisign Ed25519 key"};
  }
  MinisignPublicKey key;
  std::copy_n(bytes_of(*raw) + 2, 8, key.key_id.begin());
  std::copy_n(bytes_of(*raw) + 10, 32, key.key.begin());
  return key;
}

Result<Done> verify_minisign(const MinisignPublicKey& key, std::string_view base64_signature_file,
                             std::string_view data) {
  if (sodium_init() < 0) {
    return Error{"the signature library cannot start"};
  }
  auto file = decode_base64(base64_signature_file);
  if (!file) {
    return Error{"the update signature is not base64"};
  }
  auto lines = lines_of(*file);
  if (lines.size() < 4 || lines[0].substr(0, kUntrustedPrefix.size()) != kUntrustedPrefix ||
      lines[2].substr(0, kTrustedPrefix.size()) != kTrustedPrefix) {
    return Error{"the update signature is not a minisign signature"};
  }
  auto signature = decode_base64(lines[1]);
  if (!signature || signature->size() != 74) {
    return Error{"the update signature is not a minisign signature"};
  }
  std::string_view algorithm = std::string_view(*signature).substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") {
    return Error{"the update signature uses an unsupported algorithm"};
  }
  const unsigned char* key_id = bytes_of(*signature) + 2;
  if (!std::equal(key.key_id.begin(), key.key_id.end(), key_id)) {
    return Error{"the update is signed with key " + hex_key_id(key_id) + ", not with key " +
                 hex_key_id(key.key_id.data())};
  }
  const unsigned char* data_signature = bytes_of(*signature) + 10;
  int verified = -1;
  if (algorithm == "ED") {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, bytes_of(data), data.size(), nullptr, 0);
    verified = crypto_sign_verify_detached(data_signature, digest, sizeof digest, key.key.data());
  } else {
    verified =
        crypto_sign_verify_detached(data_signature, bytes_of(data), data.size(), key.key.data());
  }
  if (verified != 0) {
    return Error{"the update's signature does not match its archive"};
  }
  // The trusted comment is signed together with the data signature, so it cannot be swapped.
  std::string_view trusted_comment = lines[2].substr(kTrustedPrefix.size());
  auto global_signature = decode_base64(lines[3]);
  if (!global_signature || global_signature->size() != crypto_sign_BYTES) {
    return Error{"the update signature is not a minisign signature"};
  }
  std::string signed_comment = std::string(data_signature, data_signature + 64);
  signed_comment.append(trusted_comment);
  if (crypto_sign_verify_detached(bytes_of(*global_signature), bytes_of(signed_comment),
                                  signed_comment.size(), key.key.data()) != 0) {
    return Error{"the update signature's trusted comment does not verify"};
  }
  return Done{};
}

}  // namespace pagewell::services
