// @vitest-environment node
import type { UserState } from "@lexical/yjs";
import { describe, expect, it } from "vitest";
import { BridgeAwareness } from "./bridgeAwareness";
import { parseRemoteStates } from "./remoteStates";

const state = (name: string): UserState => ({
  anchorPos: null,
  focusPos: null,
  name,
  color: "#2563eb",
  focusing: true,
  awarenessData: {},
});

describe("BridgeAwareness", () => {
  it("sends every local state and merged field, and lists them under its own client id", () => {
    const sent: (UserState | null)[] = [];
    const awareness = new BridgeAwareness(1, (value) => sent.push(value));
    expect(awareness.getStates()).toEqual(new Map());
    awareness.setLocalState(state("me"));
    awareness.setLocalStateField("focusing", false);
    expect(sent).toEqual([state("me"), { ...state("me"), focusing: false }]);
    expect(awareness.getStates()).toEqual(new Map([[1, { ...state("me"), focusing: false }]]));
    awareness.setLocalState(null);
    expect(sent.at(-1)).toBeNull();
    expect(awareness.getStates()).toEqual(new Map());
  });

  it("replaces the remote states without its own client id and tells each listener", () => {
    const awareness = new BridgeAwareness(1, () => {});
    let calls = 0;
    const listener = () => calls++;
    awareness.on("update", listener);
    awareness.setLocalState(state("me"));
    awareness.setRemote([
      { clientId: 1, state: state("echo of me") },
      { clientId: 2, state: state("two") },
    ]);
    expect(calls).toBe(1);
    expect(awareness.getStates()).toEqual(
      new Map([
        [2, state("two")],
        [1, state("me")],
      ]),
    );
    awareness.off("update", listener);
    awareness.setRemote([]);
    expect(calls).toBe(1);
    expect([...awareness.getStates().keys()]).toEqual([1]);
  });
});

describe("parseRemoteStates", () => {
  const position = { type: null, tname: null, item: { client: 5, clock: 3 }, assoc: 0 };

  it.each([
    ["not JSON", "{", null],
    ["not a list", '{"clientId":2}', null],
    ["an empty list", "[]", []],
  ])("reads %s as %j", (_name, json, expected) => {
    expect(parseRemoteStates(json)).toEqual(expected);
  });

  it("keeps well-formed entries, fills missing fields and drops positions the document can't resolve", () => {
    const json = JSON.stringify([
      {
        clientId: 2,
        state: {
          name: "Ada",
          color: "#db2777",
          focusing: true,
          anchorPos: position,
          focusPos: position,
        },
      },
      {
        clientId: 3,
        state: {
          anchorPos: { type: null, tname: null, item: null },
          focusPos: { item: { client: "x", clock: 1 } },
        },
      },
      { clientId: "4", state: {} },
      { clientId: 5, state: null },
    ]);
    const states = parseRemoteStates(json);
    expect(states?.map((entry) => entry.clientId)).toEqual([2, 3]);
    expect(states?.[0]?.state).toMatchObject({ name: "Ada", color: "#db2777", focusing: true });
    expect(states?.[0]?.state.anchorPos).toMatchObject({ item: { client: 5, clock: 3 }, assoc: 0 });
    expect(states?.[1]?.state).toEqual({
      anchorPos: null,
      focusPos: null,
      name: "",
      color: "",
      focusing: false,
      awarenessData: {},
    });
  });
});
