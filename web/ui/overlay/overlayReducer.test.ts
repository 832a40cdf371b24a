import { describe, expect, it } from "vitest";
import {
  CLOSED,
  overlayOpenPayload,
  overlayReducer,
  type OverlayAction,
  type OverlayState,
} from "./overlayReducer";

const open = (payload: string): OverlayState<string> => ({ status: "open", payload });
const closing = (payload: string): OverlayState<string> => ({ status: "closing", payload });

describe("overlayReducer", () => {
  it.each<[string, OverlayState<string>, OverlayAction<string>, OverlayState<string>]>([
    ["open from closed", CLOSED, { type: "open", payload: "p" }, open("p")],
    ["open replaces an open payload", open("q"), { type: "open", payload: "p" }, open("p")],
    ["open while closing", closing("q"), { type: "open", payload: "p" }, open("p")],
    ["ensure from closed", CLOSED, { type: "ensure", payload: "p" }, open("p")],
    ["ensure keeps an open payload", open("q"), { type: "ensure", payload: "p" }, open("q")],
    [
      "ensure revives a closing overlay with its old payload",
      closing("q"),
      { type: "ensure", payload: "p" },
      open("q"),
    ],
    ["close starts closing", open("q"), { type: "close" }, closing("q")],
    ["close while closed", CLOSED, { type: "close" }, CLOSED],
    ["close while closing", closing("q"), { type: "close" }, closing("q")],
    ["exited ends closing", closing("q"), { type: "exited" }, CLOSED],
    ["exited while open changes nothing", open("q"), { type: "exited" }, open("q")],
    ["exited while closed", CLOSED, { type: "exited" }, CLOSED],
  ])("%s", (_, state, action, expected) => {
    expect(overlayReducer(state, action)).toEqual(expected);
  });

  it("exposes the payload only while open", () => {
    expect(overlayOpenPayload(open("a"))).toBe("a");
    expect(overlayOpenPayload(closing("a"))).toBeNull();
  });
});
