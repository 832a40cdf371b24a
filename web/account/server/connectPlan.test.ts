// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  connectLabel,
  planConnect,
  requestServerDialog,
  takeServerDialogRequest,
} from "./connectPlan";

const CURRENT = "https://notes.example";

describe("planConnect", () => {
  it.each([
    ["", null, { kind: "error", message: "Enter the address of your server." }],
    [
      "ftp://x.example",
      null,
      { kind: "error", message: "Use an address that starts with https://." },
    ],
    ["Notes.Example/api/", null, { kind: "close" }],
    ["team.example", null, { kind: "check", url: "https://team.example" }],
    ["http://localhost:8420", null, { kind: "check", url: "http://localhost:8420" }],
  ])("%s", (input, warnedFor, expected) => {
    expect(planConnect(input, CURRENT, warnedFor)).toEqual(expected);
  });

  it("warns once about a plain-http server, then goes on with the same address", () => {
    const first = planConnect("http://192.168.1.20:8420", CURRENT, null);
    expect(first.kind).toBe("warn");
    expect(planConnect("http://192.168.1.20:8420", CURRENT, "http://192.168.1.20:8420")).toEqual({
      kind: "check",
      url: "http://192.168.1.20:8420",
    });
    expect(planConnect("http://192.168.1.21", CURRENT, "http://192.168.1.20:8420").kind).toBe(
      "warn",
    );
    expect([
      connectLabel(true, true),
      connectLabel(false, true),
      connectLabel(false, false),
    ]).toEqual(["Connecting…", "Connect anyway", "Connect"]);
  });

  it("uses up a dialog request once", () => {
    requestServerDialog();
    expect(takeServerDialogRequest()).toBe(true);
    expect(takeServerDialogRequest()).toBe(false);
  });
});
