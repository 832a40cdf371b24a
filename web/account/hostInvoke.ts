import type { HostInvoke } from "./desktopToken";

let bridge: HostInvoke | null = null;

/** Hands the desktop bridge's command call to the account layer; the desktop integration calls it at start. */
export function provideHostInvoke(invoke: HostInvoke): void {
  bridge = invoke;
}

/** Calls a host command through the bridge, or rejects when no bridge was provided. */
export const hostInvoke: HostInvoke = (name, args) =>
  bridge ? bridge(name, args) : Promise.reject(new Error("desktop bridge not available"));
