import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CommentBody } from "./CommentBody";
import { CommentComposer } from "./CommentComposer";

const people = [
  { id: "ann", name: "Ann Lee", handle: "ann" },
  { id: "annabel", name: "Annabel", handle: null },
  { id: "bo", name: "Bo", handle: "bo" },
];

afterEach(cleanup);

function setup(props: Partial<Parameters<typeof CommentComposer>[0]> = {}) {
  const onSubmit = vi.fn(async (_body: string) => true);
  const onCancel = vi.fn();
  render(
    <CommentComposer
      placeholder="Reply…"
      candidates={people}
      onSubmit={onSubmit}
      onCancel={onCancel}
      {...props}
    />,
  );
  const box = screen.getByRole("textbox", { name: "Reply…" }) as HTMLTextAreaElement;
  const type = (value: string) =>
    fireEvent.change(box, { target: { value, selectionStart: value.length } });
  const key = (key: string, extra: object = {}) => fireEvent.keyDown(box, { key, ...extra });
  const options = () => screen.queryAllByRole("option").map((o) => o.textContent);
  const highlighted = () =>
    screen.queryAllByRole("option").findIndex((o) => o.getAttribute("aria-selected") === "true");
  return { box, type, key, options, highlighted, onSubmit, onCancel };
}

describe("CommentComposer", () => {
  it("offers people for '@', cycles with the arrows, and stores the pick as a token", async () => {
    const c = setup();
    c.type("Ask @an");
    expect(c.options()).toEqual(["ALAnn Lee@ann", "AAnnabel"]);
    c.key("ArrowUp");
    expect(c.highlighted()).toBe(1);
    c.key("ArrowDown");
    expect(c.highlighted()).toBe(0);
    c.key("Enter");
    expect(c.box.value).toBe("Ask @Ann Lee ");
    expect(c.options()).toEqual([]);
    c.type(`${c.box.value}now`);
    await act(async () => c.key("Enter"));
    expect(c.onSubmit).toHaveBeenCalledWith("Ask @[Ann Lee](ann) now");
    expect(c.box.value).toBe("");
  });

  it("makes a new line with Shift+Enter, sends with Ctrl+Shift+Enter, and cancels with Escape", async () => {
    const c = setup();
    c.type("one");
    c.key("Enter", { shiftKey: true });
    expect(c.onSubmit).not.toHaveBeenCalled();
    await act(async () => c.key("Enter", { shiftKey: true, ctrlKey: true }));
    expect(c.onSubmit).toHaveBeenCalledWith("one");
    c.key("Escape");
    expect(c.onCancel).toHaveBeenCalled();
  });

  it("keeps the text when the send fails, and sends nothing blank", async () => {
    const onSubmit = vi.fn(async () => false);
    const c = setup({ onSubmit });
    c.type("   ");
    await act(async () => c.key("Enter"));
    expect(onSubmit).not.toHaveBeenCalled();
    c.type("kept");
    await act(async () => c.key("Enter"));
    expect(c.box.value).toBe("kept");
  });

  it("offers to invite a query of two letters or more and picks whoever the invite answers", async () => {
    const onInvite = vi.fn(async () => ({ id: "zed", name: "Zed Zane", handle: "zz" }));
    const c = setup({ canInvite: true, onInvite });
    c.type("@z");
    expect(c.options()).toEqual([]);
    c.type("@zz");
    expect(c.options()).toEqual(["Invite “zz”…"]);
    await act(async () => c.key("Tab"));
    expect(onInvite).toHaveBeenCalledWith("zz");
    expect(c.box.value).toBe("@Zed Zane ");
    await act(async () => c.key("Enter"));
    expect(c.onSubmit).toHaveBeenCalledWith("@[Zed Zane](zed)");
  });

  it("edits a stored body as names and stores the same tokens again", async () => {
    const c = setup({ initialBody: "hi @[Bo](bo)!" });
    expect(c.box.value).toBe("hi @Bo!");
    await act(async () => c.key("Enter"));
    expect(c.onSubmit).toHaveBeenCalledWith("hi @[Bo](bo)!");
  });
});

describe("CommentBody", () => {
  it("shows mentions as names, the reader's own stronger, and markup as text", () => {
    const { container } = render(
      <CommentBody body={'<img src=x onerror="alert(1)"> @[Me](me) and @[Bo](bo)'} me="me" />,
    );
    expect(container.querySelector("img")).toBeNull();
    expect(container.textContent).toBe('<img src=x onerror="alert(1)"> @Me and @Bo');
    const mentions = [...container.querySelectorAll(".pgw-comment-mention")];
    expect(mentions.map((m) => m.classList.contains("pgw-comment-mention-me"))).toEqual([
      true,
      false,
    ]);
  });
});
