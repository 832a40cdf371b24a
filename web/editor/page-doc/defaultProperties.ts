import type { Binding } from "@lexical/yjs";
import { getRegisteredNode, type LexicalEditor } from "lexical";
import * as Y from "yjs";

type Setter = (this: Y.AbstractType<unknown>, key: string, value: unknown) => void;
type Getter = (this: Y.AbstractType<unknown>, key: string) => unknown;

/** Each node type's properties as its constructor leaves them. */
export type NodeDefaults = Binding["nodeProperties"];

/** The stored form of the starting value of the node state named `key`, if any node type has one. */
export type StateDefaults = (key: string) => { stored: unknown } | undefined;

/** The starting values of the node states that the node types in `types` have met so far. */
export function stateDefaultsOf(
  editor: LexicalEditor,
  types: ReadonlyMap<string, unknown>,
): StateDefaults {
  return (key) => {
    for (const type of types.keys()) {
      const config = getRegisteredNode(editor, type)?.sharedNodeState.sharedConfigMap.get(key);
      if (config) return { stored: config.unparse(config.defaultValue) };
    }
    return undefined;
  };
}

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
export function withoutDefaultProperties<T>(
  nodeDefaults: NodeDefaults,
  write: () => T,
  stateDefaults: StateDefaults = () => undefined,
): T {
  // The framework writes every property of a new node, each as an entry of its own costing about
  // twenty bytes, so a page's state came to many times its text. A reader makes each node with its
  // type's constructor and then applies the stored entries, so an entry holding the value that
  // constructor gives changes nothing and may be left out. Only shared types not yet in a document
  // are filtered: an existing entry set back to its default must still be written. The node type
  // is always written first, which tells what the later entries are defaults of.
  // A node's states go in a map of their own, without a type, filled before it joins its node: a
  // state at its starting value reads back the same when left out (the framework's JSON form
  // leaves it out too). The map itself stays, so that peers setting states at once still merge.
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
                if (defaults) {
                  if (key in defaults && Object.is(defaults[key], value)) return;
                } else if (this instanceof Y.Map) {
                  const stateDefault = stateDefaults(key);
                  if (stateDefault && Object.is(stateDefault.stored, value)) return;
                }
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
