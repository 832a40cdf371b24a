import { expect, it } from "vitest";
import { changeServerBody } from "./aboutRules";

it.each([
  [0, "You will be signed out of notes.example on this device. Your notes stay on that server."],
  [
    1,
    "You will be signed out of notes.example on this device. 1 change has not synced yet and will be lost.",
  ],
  [
    3,
    "You will be signed out of notes.example on this device. 3 changes have not synced yet and will be lost.",
  ],
])("the change-server question with %i unsynced changes", (count, body) => {
  expect(changeServerBody("notes.example", count)).toBe(body);
});
