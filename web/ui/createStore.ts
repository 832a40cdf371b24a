import { useSyncExternalStore } from "react";

/** A module-level value with get, set, subscribe and a hook. */
export interface Store<T> {
  get(): T;
  set(value: T): void;
  subscribe(listener: () => void): () => void;
  use(): T;
}

/** A lazily initialised store: `init` runs on the first read, `onSet` runs before listeners hear of a change. */
export function createStore<T>(init: () => T, onSet?: (value: T) => void): Store<T> {
  let loaded = false;
  let value: T;
  const listeners = new Set<() => void>();
  const get = () => {
    if (!loaded) {
      value = init();
      loaded = true;
    }
    return value;
  };
  const subscribe = (listener: () => void) => {
    listeners.add(listener);
    return () => {
      listeners.delete(listener);
    };
  };
  return {
    get,
    set(next) {
      value = next;
      loaded = true;
      onSet?.(next);
      for (const listener of [...listeners]) listener();
    },
    subscribe,
    use: () => useSyncExternalStore(subscribe, get, get),
  };
}
