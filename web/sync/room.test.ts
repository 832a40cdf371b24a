// @vitest-environment node
import { describe, expect, it } from "vitest";
import { canEdit, needsJoin, nextRoom, roomRole, type RoomEvent, type RoomState } from "./room";

const JOINING: RoomState = { kind: "joining" };
const EDIT: RoomState = { kind: "joined", role: "edit" };
const DENIED: RoomState = { kind: "denied", code: "forbidden" };
const GONE: RoomState = { kind: "disconnected" };

describe("nextRoom", () => {
  it.each<[RoomState | undefined, RoomEvent, RoomState | undefined]>([
    [undefined, { type: "join" }, JOINING],
    [DENIED, { type: "join" }, JOINING],
    [JOINING, { type: "joined", role: "edit" }, EDIT],
    [EDIT, { type: "denied", code: "forbidden" }, DENIED],
    [EDIT, { type: "role", role: "view" }, { kind: "joined", role: "view" }],
    [JOINING, { type: "role", role: "view" }, JOINING],
    [JOINING, { type: "disconnect" }, GONE],
    [EDIT, { type: "disconnect" }, GONE],
    [DENIED, { type: "disconnect" }, DENIED],
    [undefined, { type: "disconnect" }, undefined],
  ])("%j + %j -> %j", (room, event, expected) => {
    expect(nextRoom(room, event)).toEqual(expected);
  });

  it("asks to join only without a room, after a drop or a denial, and lets only owners and editors edit", () => {
    expect([undefined, JOINING, EDIT, DENIED, GONE].map(needsJoin)).toEqual([
      true,
      false,
      false,
      true,
      true,
    ]);
    expect([EDIT, JOINING].map(roomRole)).toEqual(["edit", null]);
    expect(["owner", "edit", "comment", "view", null].map(canEdit)).toEqual([
      true,
      true,
      false,
      false,
      false,
    ]);
  });
});
