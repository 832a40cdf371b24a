/** A room of one document on the live socket. */
export type RoomState =
  | { kind: "joining" }
  | { kind: "joined"; role: string }
  | { kind: "denied"; code: string }
  | { kind: "disconnected" };

/** Something that happened to a room. */
export type RoomEvent =
  | { type: "join" }
  | { type: "joined"; role: string }
  | { type: "denied"; code: string }
  | { type: "role"; role: string }
  | { type: "disconnect" };

/** The next state of a room. */
export function nextRoom(room: RoomState | undefined, event: RoomEvent): RoomState | undefined {
  switch (event.type) {
    case "join":
      return { kind: "joining" };
    case "joined":
      return { kind: "joined", role: event.role };
    case "denied":
      return { kind: "denied", code: event.code };
    case "role":
      return room?.kind === "joined" ? { kind: "joined", role: event.role } : room;
    case "disconnect":
      return room?.kind === "joining" || room?.kind === "joined" ? { kind: "disconnected" } : room;
  }
}

/** The role of a joined room, else null. */
export function roomRole(room: RoomState | undefined): string | null {
  return room?.kind === "joined" ? room.role : null;
}

/** Whether the room is joined. */
export function isJoined(room: RoomState | undefined): boolean {
  return room?.kind === "joined";
}

/** Whether the document must ask to join: no room yet, dropped, or refused before. */
export function needsJoin(room: RoomState | undefined): boolean {
  return room === undefined || room.kind === "disconnected" || room.kind === "denied";
}

/** Whether a role may change the document. */
export function canEdit(role: string | null): boolean {
  return role === "owner" || role === "edit";
}
