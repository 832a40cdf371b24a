import type { Provider, UserState } from "@lexical/yjs";

/** A provider with no peers: no local presence, and every operation does nothing. */
export function createInertProvider(): Provider {
  const nothing = (): void => {};
  return {
    awareness: {
      getLocalState: () => null,
      getStates: () => new Map<number, UserState>(),
      on: nothing,
      off: nothing,
      setLocalState: nothing,
      setLocalStateField: nothing,
    },
    connect: nothing,
    disconnect: nothing,
    on: nothing,
    off: nothing,
  };
}
