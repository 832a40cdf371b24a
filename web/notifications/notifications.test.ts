// @vitest-environment node
import { describe, expect, it } from "vitest";
import { TransportError } from "../sync/transportError";
import { badgeText, notificationText, type NotificationRecord } from "./notificationRecord";
import { rememberAlerts, reminderAlertText, reminderAlerts } from "./reminderAlerts";
import { snoozeError, snoozeInput } from "./snooze";
import { noticeArgs, snoozeOfAction } from "./systemNoticeArgs";

const record = (over: Partial<NotificationRecord>): NotificationRecord => ({
  id: "n1",
  kind: "mention",
  actor: { name: "Ada", handle: "ada" },
  pageId: "p1",
  pageTitle: "Plans",
  pageIcon: null,
  excerpt: null,
  createdAt: "2026-01-05T09:00:00.000Z",
  readAt: null,
  ...over,
});

const invite = (
  status: string,
  role: "edit" | "comment" | "view",
  targetType: "page" | "section",
) => ({
  id: "i",
  targetId: "t",
  status,
  role,
  targetType,
});

describe("notificationText", () => {
  it.each<[Partial<NotificationRecord>, string]>([
    [{ kind: "mention" }, "Ada mentioned you"],
    [{ kind: "reply", actor: { name: " ", handle: "bo" } }, "@bo replied"],
    [{ kind: "comment", actor: null }, "Someone commented on your page"],
    [{ kind: "suggestion" }, "Ada suggested an edit"],
    [
      { kind: "invite", invite: invite("pending", "comment", "section") },
      "Ada invited you to comment on a section",
    ],
    [
      { kind: "invite", invite: invite("pending", "edit", "page") },
      "Ada invited you to edit a page",
    ],
    [{ kind: "invite", invite: invite("active", "view", "page") }, "Ada shared a page with you"],
    [
      {
        kind: "access_request",
        request: { id: "r", role: "", status: "pending", grantedRole: null },
      },
      "Ada asked for edit access",
    ],
    [
      {
        kind: "access_request",
        request: { id: "r", role: "view", status: "pending", grantedRole: null },
      },
      "Ada asked for view access",
    ],
    [{ kind: "request_approved" }, "Ada gave you access"],
    [{ kind: "request_denied" }, "Ada declined your access request"],
    [{ kind: "reminder" }, "Reminder"],
    [{ kind: "something-new" }, "Notification"],
  ])("%j", (over, text) => {
    expect(notificationText(record(over))).toBe(text);
  });

  it.each([
    [0, ""],
    [7, "7"],
    [99, "99"],
    [150, "99+"],
  ])("badge for %i unread is %j", (unread, text) => expect(badgeText(unread)).toBe(text));
});

describe("reminder alerts", () => {
  const now = Date.parse("2026-01-05T09:20:00.000Z");
  const reminder = (id: string, minutesAgo: number, over: Partial<NotificationRecord> = {}) =>
    record({
      id,
      kind: "reminder",
      createdAt: new Date(now - minutesAgo * 60_000).toISOString(),
      ...over,
    });

  it("alerts fresh unread reminders not yet alerted, oldest first", () => {
    const items = [
      reminder("fresh", 5),
      reminder("older", 10),
      reminder("stale", 20),
      reminder("read", 1, { readAt: "2026-01-05T09:19:00.000Z" }),
      reminder("known", 1),
      record({ id: "mention" }),
    ];
    expect(reminderAlerts(items, ["known"], now).map((n) => n.id)).toEqual(["older", "fresh"]);
  });

  it("remembers the newest 200 ids, moving repeats to the end", () => {
    const ids = Array.from({ length: 200 }, (_, i) => `n${i}`);
    expect(rememberAlerts(ids, ["new"])).toHaveLength(200);
    expect(rememberAlerts(ids, ["new"])[0]).toBe("n1");
    expect(rememberAlerts(["a", "b"], ["a"])).toEqual(["b", "a"]);
  });

  it.each<[Partial<NotificationRecord>, string]>([
    [{ excerpt: "  Call the bank ", pageTitle: "Plans" }, "Call the bank · Plans"],
    [{ excerpt: null, pageTitle: "" }, "A to-do on Untitled"],
  ])("alert text %j", (over, body) => {
    expect(reminderAlertText(record(over))).toEqual({ title: "Reminder", body });
  });
});

describe("system notices", () => {
  it("clips the title and body and keeps reminder ids only with a page", () => {
    const args = noticeArgs({
      id: "n1",
      title: "x".repeat(130),
      body: "a\n\n b ".repeat(150),
      pageId: "p1",
      reminder: { reminderId: "r1", notificationId: "n1" },
    });
    expect(args.title).toBe(`${"x".repeat(119)}…`);
    expect(Array.from(args.body).length).toBeLessThanOrEqual(400);
    expect(args.body).toMatch(/^a b a b [ab ]*[ab]…$/);
    expect(args).toMatchObject({ pageId: "p1", reminderId: "r1", notificationId: "n1" });

    const bare = noticeArgs({
      id: "n2",
      title: "   ",
      body: "b",
      pageId: "",
      reminder: { reminderId: "r", notificationId: "n" },
    });
    expect(bare).toEqual({ id: "n2", title: "Pagewell", body: "b", pageId: null });
  });

  it.each([
    [
      { action: "snooze-hour", pageId: "p", reminderId: "r", notificationId: null },
      { choice: "hour", target: { pageId: "p", reminderId: "r" } },
    ],
    [
      { action: "snooze-tomorrow", pageId: "p", reminderId: "r", notificationId: "n" },
      { choice: "tomorrow", target: { pageId: "p", reminderId: "r", notificationId: "n" } },
    ],
    [{ action: "snooze-hour", pageId: "", reminderId: "r", notificationId: null }, null],
    [{ action: "dismiss", pageId: "p", reminderId: "r", notificationId: null }, null],
  ])("action %j", (action, snooze) => {
    expect(snoozeOfAction(action as never)).toEqual(snooze);
  });
});

describe("snooze", () => {
  it("builds the request in the device's zone and refuses unknown choices", () => {
    const now = new Date("2026-01-05T09:20:31.000Z");
    const zone = { timeZone: "Europe/Berlin", locale: "de-DE" };
    expect(snoozeInput("hour", { pageId: "p", reminderId: "r" }, now, zone)).toEqual({
      pageId: "p",
      reminderId: "r",
      at: "2026-01-05T10:20:00.000Z",
      ...zone,
    });
    expect(snoozeInput("week", { pageId: "p", reminderId: "r" }, now, zone)).toBeNull();
  });

  it.each([
    [423, "The page is locked. Unlock it to move the reminder."],
    [404, "This reminder is no longer on the page."],
    [403, "You can no longer edit this page."],
    [500, "Could not snooze the reminder. Try again."],
  ])("error %i", (status, text) => {
    expect(snoozeError(new TransportError("rejected", "x", status))).toBe(text);
  });
});
