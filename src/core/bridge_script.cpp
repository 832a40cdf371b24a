#include "core/bridge_script.h"

#include "core/asset_resolution.h"
#include "core/bridge_protocol.h"
#include "core/script_literal.h"

namespace pagewell {
namespace {

// Runs before any page script, so the fetch it keeps is the browser's own even if the page
// later wraps window.fetch.
constexpr std::string_view kBridgeBody = R"js(
  if (window.top !== window || location.origin !== APP_ORIGIN) return;
  const send = window.fetch.bind(window);
  // WebKit adds the message handlers after document-start scripts ran, so they are looked up on
  // the first call; without them calls take the fetch path.
  let channel;
  const messageChannel = () => (channel ??= window.webkit?.messageHandlers?.[MESSAGE_HANDLER] ?? null);
  const listeners = new Map();
  const isBytes = (value) => value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  async function invoke(name, args = {}, options = {}) {
    const bytes = isBytes(args);
    if (!bytes && !options.headers && messageChannel()) {
      const answer = await channel.postMessage({ key: LAUNCH_KEY, name, args: args ?? {} });
      if (!answer.ok) throw answer.value;
      if (typeof answer.base64 === "string") {
        // A plain loop: a mapping callback per byte makes large answers many times slower.
        const binary = atob(answer.base64);
        const out = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
        return out.buffer;
      }
      return answer.value;
    }
    const headers = Object.assign({}, options.headers || {}, {
      [KEY_HEADER]: LAUNCH_KEY,
      "content-type": bytes ? "application/octet-stream" : "application/json",
    });
    const response = await send(IPC_PATH + encodeURIComponent(name), {
      method: "POST",
      headers,
      body: bytes ? args : JSON.stringify(args ?? {}),
    });
    if (!response.ok) throw await response.json();
    const type = response.headers.get("content-type") || "";
    return type.startsWith("application/octet-stream") ? response.arrayBuffer() : response.json();
  }
  function listen(event, handler) {
    const set = listeners.get(event) || new Set();
    listeners.set(event, set);
    set.add(handler);
    return () => set.delete(handler);
  }
  function dispatch(event, payload) {
    for (const handler of [...(listeners.get(event) || [])]) {
      try {
        handler({ event, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }
  // The opener's link rule: a primary click without Super or Alt on an outside link that opens
  // a new window, or with Control or Shift held, goes to the system's handler instead.
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest("a[href]") : null;
    if (!link) return;
    const url = new URL(link.href, location.href);
    if (!["http:", "https:", "mailto:", "tel:"].includes(url.protocol)) return;
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    event.preventDefault();
    invoke("plugin:opener|open_url", { url: url.href }).catch((error) => console.error(error));
  });
  Object.defineProperty(window, GLOBAL_NAME, {
    value: Object.freeze({ invoke, listen, dispatch, label: WINDOW_LABEL }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
)js";

}  // namespace

std::string bridge_script(std::string_view launch_key, std::string_view window_label) {
  std::string script =
      "((APP_ORIGIN, IPC_PATH, KEY_HEADER, LAUNCH_KEY, WINDOW_LABEL, GLOBAL_NAME, MESSAGE_HANDLER) "
      "=> {";
  script += kBridgeBody;
  script += "})(" + script_string_literal(kAppOrigin) + ", " +
            script_string_literal(kIpcPathPrefix) + ", " + script_string_literal(kLaunchKeyHeader) +
            ", " + script_string_literal(launch_key) + ", " + script_string_literal(window_label) +
            ", " + script_string_literal(kBridgeGlobal) + ", " +
            script_string_literal(kIpcMessageHandler) + ");";
  return script;
}

std::string event_dispatch_script(std::string_view event, const nlohmann::json& payload) {
  return event_dispatch_script_for_json(
      event, payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string event_dispatch_script_for_json(std::string_view event, std::string_view json) {
  return "window." + std::string(kBridgeGlobal) + "?.dispatch(" + script_string_literal(event) +
         ", JSON.parse(" + script_string_literal(json) + "));";
}

}  // namespace pagewell
