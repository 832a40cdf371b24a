import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { TransportError } from "../sync/transportError";
import { unvalidatedValue, type Unvalidated } from "../platform/values/unvalidated";
import { FeedbackProvider } from "../ui/feedback/FeedbackProvider";
import { WorkspaceContext, type WorkspaceContextValue } from "../workspace/workspaceContext";
import { DiscussionProvider, useDiscussion } from "./DiscussionProvider";
import type { DiscussionContextValue, DiscussionServer } from "./discussionContextValue";
import { DiscussionHeaderButtons } from "./panel/DiscussionHeaderButtons";
import { CommentsPanel } from "./panel/CommentsPanel";
import { FIRST_CARDS } from "./panel/useCardsShown";
import { parseEditorDiscussion } from "./editorDiscussion";

const ANCHOR = { start: { type: { client: 1, clock: 0 } }, end: { type: { client: 1, clock: 4 } } };
const HOSTILE = '<img src=x onerror="window.__pwned=1">';

const comment = (id: string, authorId: string, body = "hi") => ({
  id,
  authorId,
  body,
  createdAt: "2026-12-01T00:00:00.000Z",
  editedAt: null,
});
const thread = (id: string, authorId: string, extra: object = {}) => ({
  id,
  pageId: "p",
  authorId,
  anchor: ANCHOR,
  quote: "quick",
  suggestionId: null,
  resolvedAt: null,
  resolvedBy: null,
  createdAt: "2026-12-01T00:00:00.000Z",
  comments: [comment(`${id}-1`, authorId), comment(`${id}-2`, "me")],
  ...extra,
});

function fakeServer(overrides: Partial<DiscussionServer> = {}, myRole?: string) {
  const threads = [thread("t1", "other")];
  const server: DiscussionServer = {
    getDiscussion: async () =>
      unvalidatedValue({
        threads,
        suggestions: [],
        users: { other: { name: HOSTILE, handle: "oth" } },
        ...(myRole ? { myRole } : {}),
      }),
    createThread: vi.fn(async () => unvalidatedValue({ thread: thread("t2", "me") })),
    reply: vi.fn(async () => unvalidatedValue({ comment: comment("c9", "me") })),
    setResolved: vi.fn(async () => unvalidatedValue({})),
    deleteThread: vi.fn(async () => undefined),
    editComment: vi.fn(async () => unvalidatedValue({})),
    deleteComment: vi.fn(async () => undefined),
    listMembers: vi.fn(async (): Promise<Unvalidated> =>
      Promise.reject(new TransportError("rejected", "No", 404)),
    ),
    lookupUser: vi.fn(async () => unvalidatedValue({})),
    inviteMember: vi.fn(async () => unvalidatedValue({})),
    notifyMentions: vi.fn(async () => unvalidatedValue(undefined)),
    decideSuggestion: vi.fn(async () => unvalidatedValue({})),
    deleteSuggestion: vi.fn(async () => undefined),
    replySuggestion: vi.fn(async () => unvalidatedValue({})),
    createSuggestion: vi.fn(async () => unvalidatedValue({})),
    updateSuggestion: vi.fn(async () => unvalidatedValue({})),
    ...overrides,
  };
  return server;
}

let seen: DiscussionContextValue | null = null;
function Probe() {
  seen = useDiscussion();
  return null;
}

function renderProvider(server: DiscussionServer, role: string | null, enabled = true) {
  const workspace = {
    transport: server,
    live: null,
    userId: "me",
  } as unknown as WorkspaceContextValue;
  return render(
    <FeedbackProvider>
      <WorkspaceContext.Provider value={workspace}>
        <DiscussionProvider pageId="p" role={role} enabled={enabled}>
          <Probe />
          <DiscussionHeaderButtons />
          <CommentsPanel side />
        </DiscussionProvider>
      </WorkspaceContext.Provider>
    </FeedbackProvider>,
  );
}

afterEach(() => {
  cleanup();
  seen = null;
});

const loaded = () => waitFor(() => expect(seen?.data).not.toBeNull());

describe("DiscussionProvider", () => {
  it.each([
    // role, canComment, canDecide, may resolve/delete another's thread, may delete their first comment
    ["view", false, false, false, false],
    ["comment", true, false, false, false],
    ["edit", true, true, true, true],
    ["owner", true, true, true, true],
  ])("gives a %s role its rights", async (role, comments, decides, manages, deletesFirst) => {
    renderProvider(fakeServer(), role);
    await loaded();
    const value = seen!;
    const t = value.data!.threads[0]!;
    expect([value.canComment, value.canDecide]).toEqual([comments, decides]);
    expect([value.canResolve(t), value.canDeleteThread(t)]).toEqual([manages, manages]);
    expect(value.canDeleteComment(t, t.comments[0]!)).toBe(deletesFirst);
    // A reply of one's own is always one's own to delete, and only to edit while commenting.
    expect(value.canDeleteComment(t, t.comments[1]!)).toBe(true);
    expect(value.canEditComment(t.comments[1]!)).toBe(comments);
    expect(value.canEditComment(t.comments[0]!)).toBe(false);
    expect(value.editorProps.canComment).toBe(comments);
  });

  it.each([
    // role, switch shown, on at first, enabled, title
    ["view", false, false, false, null],
    ["comment", true, true, false, "Your edits are suggestions"],
    ["edit", true, false, true, "Suggest edits instead of editing"],
    ["owner", true, false, true, "Suggest edits instead of editing"],
  ])("shows a %s the suggest switch it may use", async (role, shown, on, enabled, title) => {
    renderProvider(fakeServer({}, role), role);
    await loaded();
    const toggle = screen.queryByRole("switch");
    expect(toggle !== null).toBe(shown);
    if (!toggle) return;
    expect(toggle.getAttribute("aria-checked")).toBe(String(on));
    expect((toggle as HTMLButtonElement).disabled).toBe(!enabled);
    expect(toggle.getAttribute("title")).toBe(title);
    expect(seen!.editorProps.suggesting).toBe(on);
    if (!enabled) return;
    fireEvent.click(toggle);
    await waitFor(() => expect(seen!.editorProps.suggesting).toBe(true));
    expect(toggle.getAttribute("aria-label")).toBe("Suggesting. Turn off");
    act(() => seen!.openPanel());
    expect(screen.getByTestId("suggesting-note").textContent).toContain(
      "Turn it off in the header",
    );
  });

  it("takes the role the server reports over the one it was given", async () => {
    renderProvider(fakeServer({}, "view"), "owner");
    await loaded();
    expect(seen!.role).toBe("view");
    expect(seen!.canComment).toBe(false);
  });

  it("offers the editor nothing while discussions are disabled", () => {
    renderProvider(fakeServer(), "owner", false);
    expect(seen!.editorProps).toEqual({});
  });

  it("opens a composer on the editor's comment, and keeps the text when the server refuses it", async () => {
    const createThread = vi.fn(async (): Promise<Unvalidated> => {
      throw new TransportError("network", "offline");
    });
    renderProvider(fakeServer({ createThread }), "comment");
    await loaded();
    await act(() =>
      seen!.editorProps.onComment!(JSON.stringify({ anchor: ANCHOR, quote: "quick" })),
    );
    expect(parseEditorDiscussion(seen!.editorProps.discussion).pending).toEqual(ANCHOR);
    const box = screen.getByRole("textbox", { name: "Add a comment…" });
    fireEvent.change(box, { target: { value: "Why?" } });
    fireEvent.keyDown(box, { key: "Enter" });
    await screen.findByText("Could not add the comment.");
    expect(createThread).toHaveBeenCalledWith("p", {
      anchor: ANCHOR,
      quote: "quick",
      body: "Why?",
    });
    expect((box as HTMLTextAreaElement).value).toBe("Why?");
    expect(seen!.pendingComment).not.toBeNull();
  });

  it("selects the new thread once the server made it, and leaves the pending passage", async () => {
    renderProvider(fakeServer(), "comment");
    await loaded();
    await act(() =>
      seen!.editorProps.onComment!(JSON.stringify({ anchor: ANCHOR, quote: "quick" })),
    );
    await act(() => seen!.addThread("Why?"));
    expect(seen!.pendingComment).toBeNull();
    expect(seen!.activeId).toBe("t2");
  });

  it("deletes a thread only after asking, when its first comment is deleted", async () => {
    const server = fakeServer();
    renderProvider(server, "owner");
    await loaded();
    const t = seen!.data!.threads[0]!;
    let done: Promise<void> = Promise.resolve();
    act(() => void (done = seen!.deleteComment(t, t.comments[0]!)));
    expect((await screen.findByTestId("dialog-title")).textContent).toBe("Delete this thread?");
    fireEvent.click(screen.getByTestId("dialog-confirm"));
    await act(() => done);
    expect(server.deleteThread).toHaveBeenCalledWith("t1");
    expect(server.deleteComment).not.toHaveBeenCalled();
  });

  it("shows other people's names and bodies in a thread as text", async () => {
    const server = fakeServer({
      getDiscussion: async () =>
        unvalidatedValue({
          threads: [{ ...thread("t1", "other"), comments: [comment("c1", "other", HOSTILE)] }],
          users: { other: { name: HOSTILE } },
        }),
    });
    const { container } = renderProvider(server, "owner");
    await loaded();
    await act(() => seen!.editorProps.onOpenDiscussion!("t1"));
    expect(screen.getAllByText(HOSTILE)).toHaveLength(2);
    expect(container.ownerDocument.querySelector("img")).toBeNull();
  });

  it("switches the panel to the tab that holds a newly selected item", async () => {
    const resolved = { resolvedAt: "2026-12-02T00:00:00.000Z", resolvedBy: "me" };
    const server = fakeServer({
      getDiscussion: async () =>
        unvalidatedValue({
          threads: [thread("t1", "other"), thread("t3", "other", resolved)],
          users: {},
        }),
    });
    renderProvider(server, "owner");
    await loaded();
    const tab = (name: string) => screen.getByRole("tab", { name });
    act(() => seen!.openPanel());
    expect(tab("Open").getAttribute("aria-selected")).toBe("true");
    act(() => seen!.openPanel("t3"));
    expect(tab("Resolved").getAttribute("aria-selected")).toBe("true");
    expect(screen.getByText("Resolved by You")).toBeTruthy();
    act(() => seen!.setActiveId("t1"));
    expect(tab("Open").getAttribute("aria-selected")).toBe("true");
  });

  it("draws a long list's first cards at once, a selected card far down with them, the rest after", async () => {
    const many = Array.from({ length: 3 * FIRST_CARDS }, (_, i) => {
      const at = `2026-12-01T00:00:${String(i).padStart(2, "0")}.000Z`;
      return thread(`t${i}`, "other", { createdAt: at });
    });
    const server = fakeServer({
      getDiscussion: async () => unvalidatedValue({ threads: many, users: {} }),
    });
    renderProvider(server, "owner");
    await loaded();
    const cards = () => screen.queryAllByRole("region", { name: "Comment thread" }).length;
    act(() => seen!.openPanel());
    expect(cards()).toBe(FIRST_CARDS);
    await waitFor(() => expect(cards()).toBe(many.length));
    act(() => seen!.closePanel());
    const last = many.length - 1;
    act(() => seen!.openPanel(`t${last}`));
    expect(cards()).toBe(many.length);
    expect(
      screen.getAllByRole("region", { name: "Comment thread" })[last]?.getAttribute("aria-current"),
    ).toBe("true");
  });

  it.each([
    // role, my own suggestion, the buttons shown, the server call the last one makes
    ["owner", false, ["Accept", "Reject"], "decideSuggestion"],
    ["comment", true, ["Withdraw"], "deleteSuggestion"],
    ["comment", false, [], null],
  ] as const)(
    "offers a %s the decisions on a suggestion (own: %s)",
    async (role, own, buttons, call) => {
      const suggestion = {
        id: "s1",
        pageId: "p",
        authorId: own ? "me" : "other",
        kind: "replace",
        anchor: ANCHOR,
        quote: "quick",
        text: "fast",
        status: "open",
        createdAt: "2026-12-01T00:00:00.000Z",
      };
      const server = fakeServer({
        getDiscussion: async () =>
          unvalidatedValue({ threads: [], suggestions: [suggestion], users: {}, myRole: role }),
      });
      renderProvider(server, role);
      await loaded();
      act(() => seen!.openPanel("s1"));
      expect(screen.getByLabelText("Replace “quick” with “fast”")).toBeTruthy();
      const decisions = ["Accept", "Reject", "Withdraw"].filter(
        (name) => screen.queryByRole("button", { name }) !== null,
      );
      expect(decisions).toEqual(buttons);
      if (!call) return;
      if (buttons[0] === "Accept") {
        // No editor shows the page here to apply it.
        fireEvent.click(screen.getByRole("button", { name: "Accept" }));
        await screen.findByText("Open the page to accept suggestions.");
        expect(seen!.editorProps.acceptRequest).toBeUndefined();
      }
      fireEvent.click(screen.getByRole("button", { name: buttons.at(-1) }));
      await waitFor(() =>
        expect(server[call]).toHaveBeenCalledWith(
          "s1",
          ...(call === "decideSuggestion" ? ["rejected"] : []),
        ),
      );
    },
  );
});
