// @vitest-environment node
import { describe, expect, it } from "vitest";
import { unsyncedSignOutDialog } from "../useSignOut";
import { mayAttempt } from "./CheckEmailScreen";
import { resendLabel } from "./ResendButton";
import { verifiedView } from "./VerifyEmailScreen";

describe("account screen wording", () => {
  it("counts unsynced changes in the sign-out question", () => {
    expect(unsyncedSignOutDialog(1).body).toBe(
      "1 change has not synced yet and will be lost on this device.",
    );
    expect(unsyncedSignOutDialog(3).body).toBe(
      "3 changes have not synced yet and will be lost on this device.",
    );
    expect(unsyncedSignOutDialog(0, 2).body).toBe(
      "2 files have not uploaded yet and will be lost on this device.",
    );
    expect(unsyncedSignOutDialog(1, 1).body).toBe(
      "1 change has not synced yet and will be lost on this device. 1 file has not uploaded yet and will be lost on this device.",
    );
  });

  it.each([
    [true, 0, "Sending…"],
    [false, 60_000, "Send the link again in 60 s"],
    [false, 1, "Send the link again in 1 s"],
    [false, 0, "Send the link again"],
  ])("resend label while sending=%s with %d ms left", (sending, left, expected) => {
    expect(resendLabel(sending, left)).toBe(expected);
  });

  it.each([
    ["change-email-confirmation", { kind: "change-approved", newEmail: "new@example.com" }],
    [
      "change-email-verification",
      { kind: "email-changed", newEmail: "new@example.com", signedIn: true },
    ],
    [null, { kind: "verified", signedIn: true }],
  ])("a verified %s link shows its view", (requestType, expected) => {
    expect(verifiedView(requestType, "new@example.com", true)).toEqual(expected);
  });

  it("makes one silent attempt for two focus events within 10 s, and never holds back the button", () => {
    let last = Number.NEGATIVE_INFINITY;
    const focusAt = (t: number) => {
      if (!mayAttempt(true, t, last)) return false;
      last = t;
      return true;
    };
    expect([focusAt(0), focusAt(9_999), focusAt(10_000)]).toEqual([true, false, true]);
    expect(mayAttempt(false, 10_001, last)).toBe(true);
  });
});
