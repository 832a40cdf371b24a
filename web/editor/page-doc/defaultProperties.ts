import type { Binding } from "@lexical/yjs";
import * as Y from "yjs";

type Setter = (this: Y.AbstractType<unknown>, key: string, value: unknown) => void;
type Getter = (this: Y.AbstractType<unknown>, key: string) => unknown;

/** Each node type's properties as its constructor leaves them. */
export type NodeDefaults = Binding["nodeProperties"];

// Every way the framework's binding writes and reads a node property of a shared type.
const ACCESSORS = [
  { owner: Y.Map, set: "set", get: "get" },
  { owner: Y.XmlText, set: "setAttribute", get: "getAttribute" },
  { owner: Y.XmlElement, set: "setAttribute", get: "getAttribute" },
] as const;

function replaceMethod<F>(
  prototype: Record<string, unknown>,
  name: string,
  make: (original: F) => F,
): () => void {
  const own = Object.prototype.hasOwnProperty.call(prototype, name);
  const original = prototype[name] as F;
  prototype[name] = make(original);
  return () => {
    if (own) prototype[name] = original;
    else delete prototype[name];
  };
}

/**
 * Runs `write` with every property that equals its node type's default left out of each shared
 * type that is new (not yet in a document), and reads of such types answered quietly; returns
 * what `write` returns.
 */
export function withoutDefaultProperties<T>(nodeDefaults: NodeDefaults, write: () => T): T {
  // The framework writes every property of a new node, each as an entry of its own costing about
  // twenty bytes, so a page's state came to many times its text. A reader makes each node with its
  // type's constructor and then applies the stored entries, so an entry holding the value that
  // constructor gives changes nothing and may be left out. Only shared types not yet in a document
  // are filtered: an existing entry set back to its default must still be written. The node type
  // is always written first, which tells what the later entries are defaults of.
  const typeDefaults = new WeakMap<object, Readonly<Record<string, unknown>>>();
  const restorers = ACCESSORS.flatMap(({ owner, set, get }) => {
    const prototype = owner.prototype as unknown as Record<string, unknown>;
    return [
      replaceMethod<Setter>(
        prototype,
        set,
        (original) =>
          function (this: Y.AbstractType<unknown>, key, value) {
            if (this.doc === null) {
              if (key === "__type") {
                const defaults = typeof value === "string" ? nodeDefaults.get(value) : undefined;
                if (defaults) typeDefaults.set(this, defaults);
              } else {
                const defaults = typeDefaults.get(this);
                if (defaults && key in defaults && Object.is(defaults[key], value)) return;
              }
            }
            original.call(this, key, value);
          },
      ),
      // The framework looks for a node state in every new node's shared type, which holds
      // nothing readable before it joins a document; the library logs a warning for each such
      // read, thousands of them in one paste.
      replaceMethod<Getter>(
        prototype,
        get,
        (original) =>
          function (this: Y.AbstractType<unknown>, key) {
            return this.doc === null ? undefined : original.call(this, key);
          },
      ),
    ];
  });
  try {
    return write();
  } finally {
    for (const restore of restorers) restore();
  }
}
