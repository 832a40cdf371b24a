#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/command_call.h"

namespace pagewell {

/// The path prefix under the app origin that carries command calls instead of files.
inline constexpr std::string_view kIpcPathPrefix = "/__ipc/";

/// The script message handler that carries calls without a raw body, the fast path.
inline constexpr std::string_view kIpcMessageHandler = "pagewell_ipc";

/// The request header with the per-launch key the bridge script sends with every call.
inline constexpr std::string_view kLaunchKeyHeader = "x-pagewell-key";

/// The command name of an IPC request URL on the app origin; nothing for any other URL.
std::optional<std::string> ipc_command_name(std::string_view url);

/// What the host knows of an IPC request from the request itself: never page-supplied data
/// other than the headers and body, which are only trusted after admit_ipc_request.
struct IpcRequest {
  /// Header names in lower case.
  std::map<std::string, std::string> headers;
  /// The address of the document loaded in the calling web view.
  std::string view_uri;
};

/// Whether an IPC request may reach the host: it must carry this launch's key, come from a
/// document of the app origin, and any Origin header must be the app origin.
bool admit_ipc_request(const IpcRequest& request, std::string_view launch_key);

/// Reads the call's arguments from the request body: raw bytes when the content type is
/// "application/octet-stream", else a JSON object. A body that is not JSON gives an error.
std::optional<CommandError> decode_call_body(CommandCall& call, CommandBytes body);

/// The HTTP form of an answer.
struct IpcResponse {
  int status = 200;
  std::string content_type;
  CommandBytes body;
};

/// JSON values as "application/json", bytes as "application/octet-stream", and error texts as
/// a JSON string with status 400.
IpcResponse encode_answer(const CommandAnswer& answer);

/// A fresh random key for one launch, 64 hexadecimal digits.
std::string make_launch_key();

}  // namespace pagewell
