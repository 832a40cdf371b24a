/** Close code the server uses when the socket's authentication failed. */
export const AUTH_FAILED_CODE = 4401;

/** The socket as the reducer sees it: only its identity matters. */
export type LiveSocketRef = object;

/** Connection state of the live socket. */
export type LiveState =
  | { kind: "idle"; online: boolean }
  | { kind: "connecting"; failures: number }
  | { kind: "awaitingHello"; socket: LiveSocketRef; failures: number }
  | { kind: "open"; socket: LiveSocketRef }
  | { kind: "backoff"; failures: number }
  | { kind: "offline" }
  | { kind: "authFailed" }
  | { kind: "stopped"; online: boolean };

type Connecting = Extract<LiveState, { kind: "connecting" }>;

/** Something that happened to the connection. */
export type LiveEvent =
  | { type: "start" }
  | { type: "stop" }
  | { type: "online"; online: boolean }
  | { type: "kick" }
  | { type: "retryDue" }
  | { type: "socketCreated"; from: LiveState; socket: LiveSocketRef }
  | { type: "createFailed"; from: LiveState }
  | { type: "hello"; socket: LiveSocketRef }
  | { type: "closed"; socket: LiveSocketRef; code: number };

/** Work the live client carries out, in list order. */
export type LiveEffect =
  | { type: "createSocket"; from: Connecting }
  | { type: "closeSocket"; socket: LiveSocketRef; code?: number; reason?: string }
  | { type: "scheduleRetry"; failures: number }
  | { type: "cancelRetry" }
  | { type: "startPing" }
  | { type: "stopPing" }
  | { type: "authFailed" };

/** Connection status shown to the rest of the app. */
export type LiveStatus = "idle" | "connecting" | "open" | "closed";

/** The state before the client is started. */
export const LIVE_INITIAL: LiveState = { kind: "idle", online: true };

/** The status a connection state shows. */
export function liveStatus(state: LiveState): LiveStatus {
  switch (state.kind) {
    case "idle":
      return "idle";
    case "connecting":
    case "awaitingHello":
      return "connecting";
    case "open":
      return "open";
    default:
      return "closed";
  }
}

/** The socket the state currently owns, if any. */
export function currentSocket(state: LiveState): LiveSocketRef | null {
  return state.kind === "awaitingHello" || state.kind === "open" ? state.socket : null;
}

/** The live socket address of a server address. */
export function liveUrl(serverUrl: string): string {
  return `${serverUrl.replace(/^http/, "ws")}/api/live`;
}

type Step = { state: LiveState; effects: LiveEffect[] };

function closeEffects(state: LiveState, code: number, reason: string): LiveEffect[] {
  const effects: LiveEffect[] = [];
  const socket = currentSocket(state);
  if (socket) effects.push({ type: "closeSocket", socket, code, reason });
  if (state.kind === "backoff") effects.push({ type: "cancelRetry" });
  if (state.kind === "open") effects.push({ type: "stopPing" });
  return effects;
}

function connect(failures: number, extra: LiveEffect[]): Step {
  const state: Connecting = { kind: "connecting", failures };
  return { state, effects: [...extra, { type: "createSocket", from: state }] };
}

function retry(failures: number, extra: LiveEffect[]): Step {
  return {
    state: { kind: "backoff", failures },
    effects: [...extra, { type: "scheduleRetry", failures }],
  };
}

/** Decides the next connection state and the socket, timer and ping effects that follow. */
export function nextLive(state: LiveState, event: LiveEvent): Step {
  const same: Step = { state, effects: [] };
  switch (event.type) {
    case "start":
      if (state.kind !== "idle" && state.kind !== "stopped") return same;
      return state.online ? connect(0, []) : { state: { kind: "offline" }, effects: [] };
    case "stop": {
      if (state.kind === "stopped") return same;
      const online = state.kind === "idle" ? state.online : state.kind !== "offline";
      return { state: { kind: "stopped", online }, effects: closeEffects(state, 1000, "bye") };
    }
    case "online":
      if (state.kind === "idle" || state.kind === "stopped") {
        return { state: { ...state, online: event.online }, effects: [] };
      }
      if (state.kind === "offline") return event.online ? connect(0, []) : same;
      if (event.online) return same;
      return { state: { kind: "offline" }, effects: closeEffects(state, 1000, "offline") };
    case "kick":
      if (state.kind === "backoff") return connect(0, [{ type: "cancelRetry" }]);
      if (state.kind === "authFailed") return connect(0, []);
      return same;
    case "retryDue":
      return state.kind === "backoff" ? connect(state.failures, []) : same;
    case "socketCreated":
      if (event.from === state && state.kind === "connecting") {
        return {
          state: { kind: "awaitingHello", socket: event.socket, failures: state.failures },
          effects: [],
        };
      }
      // A socket that arrives after the state moved on belongs to nobody.
      return { state, effects: [{ type: "closeSocket", socket: event.socket }] };
    case "createFailed":
      return event.from === state && state.kind === "connecting"
        ? retry(state.failures + 1, [])
        : same;
    case "hello":
      if (currentSocket(state) !== event.socket) return same;
      return { state: { kind: "open", socket: event.socket }, effects: [{ type: "startPing" }] };
    case "closed": {
      if (currentSocket(state) !== event.socket) return same;
      const wasOpen = state.kind === "open";
      const stopPing: LiveEffect[] = wasOpen ? [{ type: "stopPing" }] : [];
      if (event.code === AUTH_FAILED_CODE) {
        return { state: { kind: "authFailed" }, effects: [...stopPing, { type: "authFailed" }] };
      }
      return retry(state.kind === "awaitingHello" ? state.failures + 1 : 1, stopPing);
    }
  }
}
