import type { Provider, ProviderAwareness, UserState } from "@lexical/yjs";

/** One remote presence as the host hands it to the editor. */
export interface RemoteState {
  clientId: number;
  state: UserState;
}

/** Awareness without a network of its own: local states go to `send`, remote ones come from the host. */
export class BridgeAwareness implements ProviderAwareness {
  private local: UserState | null = null;
  private remote = new Map<number, UserState>();
  private readonly listeners = new Set<() => void>();

  constructor(
    readonly clientId: number,
    private readonly send: (state: UserState | null) => void,
  ) {}

  /** This editor's presence, or null before it has one. */
  getLocalState(): UserState | null {
    return this.local;
  }

  /** Stores this editor's presence and sends it. */
  setLocalState(state: UserState | null): void {
    this.local = state;
    this.send(state);
  }

  /** Merges one field into this editor's presence and sends it. */
  setLocalStateField(name: string, value: unknown): void {
    this.setLocalState({ ...this.local, [name]: value } as UserState);
  }

  /** The remote presences plus this editor's own under its client id. */
  getStates(): Map<number, UserState> {
    const states = new Map(this.remote);
    if (this.local !== null) states.set(this.clientId, this.local);
    return states;
  }

  /** Replaces the remote presences, leaving out this editor's own, and tells the listeners. */
  setRemote(entries: readonly RemoteState[]): void {
    this.remote = new Map(
      entries
        .filter((entry) => entry.clientId !== this.clientId)
        .map((entry) => [entry.clientId, entry.state]),
    );
    for (const listener of [...this.listeners]) listener();
  }

  /** Calls the listener whenever the remote presences change. */
  on(_event: "update", listener: () => void): void {
    this.listeners.add(listener);
  }

  /** Stops calling the listener. */
  off(_event: "update", listener: () => void): void {
    this.listeners.delete(listener);
  }
}

/** A collaboration provider around bridge awareness; the host does the connecting. */
export function bridgeProvider(awareness: BridgeAwareness): Provider {
  const nothing = (): void => {};
  return { awareness, connect: nothing, disconnect: nothing, on: nothing, off: nothing };
}
