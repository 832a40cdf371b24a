/*
 * Turns web view requests into command calls and command answers into HTTP responses. The URL
 * yields a command name, the headers and the view's address decide admission, the body fills the
 * CommandCall, and its answer is encoded with a status and content type. These functions share no
 * state and decoding checks neither key nor origin, so the caller must run admission first.
 */
#include "core/bridge_protocol.h"

#include <random>

#include "core/asset_resolution.h"
#include "core/percent_decoding.h"

namespace pagewell {
namespace {

CommandBytes bytes_of(const std::string& text) {
  return CommandBytes(text.begin(), text.end());
}

std::string origin_of(std::string_view uri) {
  auto scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos) {
    return {};
  }
  auto path_start = uri.find_first_of("/?#", scheme_end + 3);
  return std::string(uri.substr(0, path_start));
}

}  // namespace

std::optional<std::string> ipc_command_name(std::string_view url) {
  std::string origin(kAppOrigin);
  // The prefix begins with a slash and must follow the origin directly, so a longer host name that
  // merely starts with the origin is refused.
  if (!url.starts_with(origin) || !url.substr(origin.size()).starts_with(kIpcPathPrefix)) {
    return std::nullopt;
  }
  std::string_view name = url.substr(origin.size() + kIpcPathPrefix.size());
  // The cut comes before decoding, so an encoded "%3F" stays part of the name.
  name = name.substr(0, name.find_first_of("?#"));
  return percent_decode_lossy(name);
}

bool admit_ipc_request(const IpcRequest& request, std::string_view launch_key) {
  auto key = request.headers.find(std::string(kLaunchKeyHeader));
  // An empty launch key refuses every request; otherwise an empty header would match it.
  if (launch_key.empty() || key == request.headers.end() || key->second != launch_key) {
    return false;
  }
  auto origin = request.headers.find("origin");
  if (origin != request.headers.end() && origin->second != kAppOrigin) {
    return false;
  }
  return origin_of(request.view_uri) == kAppOrigin;
}

std::optional<CommandError> decode_call_body(CommandCall& call, CommandBytes body) {
  auto type = call.headers.find("content-type");
  if (type != call.headers.end() && type->second.starts_with("application/octet-stream")) {
    call.args = nullptr;
    call.body = std::move(body);
    return std::nullopt;
  }
  if (body.empty()) {
    call.args = nlohmann::json::object();
    return std::nullopt;
  }
  // The last argument turns parse exceptions off; bad input comes back as a discarded value
  // instead.
  call.args = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (call.args.is_discarded()) {
    return CommandError{"invalid args for command `" + call.name + "`: the body is not JSON"};
  }
  return std::nullopt;
}

IpcResponse encode_answer(const CommandAnswer& answer) {
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  if (const auto* value = std::get_if<nlohmann::json>(&answer)) {
    return {200, "application/json", bytes_of(value->dump(-1, ' ', false, kReplace))};
  }
  if (const auto* bytes = std::get_if<CommandBytes>(&answer)) {
    return {200, "application/octet-stream", *bytes};
  }
  const auto& error = std::get<CommandError>(answer);
  return {400, "application/json",
          bytes_of(nlohmann::json(error.text).dump(-1, ' ', false, kReplace))};
}

std::string make_launch_key() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 16; ++i) {
    // Each draw gives four digits from its low 16 bits, lowest first: 0x1A2B appends "b2a1", and
    // 16 draws make 64 digits.
    unsigned value = device();
    for (int nibble = 0; nibble < 4; ++nibble) {
      key.push_back(kHex[(value >> (nibble * 4)) & 0xF]);
    }
  }
  return key;
}

}  // namespace pagewell
