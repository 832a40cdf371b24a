import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DialogRequest } from "./dialogRequest";
import { FeedbackProvider, useFeedback, type Feedback } from "./FeedbackProvider";

let feedback: Feedback;
function Capture() {
  feedback = useFeedback();
  return (
    <button type="button" data-testid="opener">
      open
    </button>
  );
}

function renderProvider() {
  render(
    <FeedbackProvider>
      <Capture />
    </FeedbackProvider>,
  );
}

function ask(request: DialogRequest) {
  const outcome = vi.fn();
  act(() => {
    void feedback.confirm(request).then(outcome);
  });
  act(() => vi.advanceTimersByTime(30));
  return outcome;
}

const key = (k: string, init: KeyboardEventInit = {}) =>
  act(() => {
    fireEvent.keyDown(document.activeElement ?? window, { key: k, ...init });
  });

async function settle() {
  await act(async () => {
    await Promise.resolve();
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  renderProvider();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("confirm dialogs", () => {
  it("confirms a rename with Enter in its only field but not with Shift+Enter", async () => {
    const onConfirm = vi.fn(async () => undefined);
    const outcome = ask({
      title: "Rename",
      field: { initial: "Old", placeholder: "Name" },
      onConfirm,
    });
    const field = screen.getByTestId("dialog-field") as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: "New" } });
    key("Enter", { shiftKey: true });
    expect(onConfirm).not.toHaveBeenCalled();
    key("Enter");
    await settle();
    expect(onConfirm).toHaveBeenCalledWith("New");
    expect(outcome).toHaveBeenCalledWith(true);
    expect(screen.queryByTestId("app-dialog")).toBeNull();
  });

  it.each([
    [
      "Enter on the focused Cancel of a destructive confirm cancels",
      { title: "Delete?", destructive: true },
      "Enter",
      false,
    ],
    ["Escape cancels", { title: "Sure?" }, "Escape", false],
    [
      "Enter on the confirm button confirms at once without a submit step",
      { title: "Sure?" },
      "Enter",
      true,
    ],
  ])("%s", async (_, request, pressed, expected) => {
    const outcome = ask(request as DialogRequest);
    if ((request as DialogRequest).destructive) {
      expect(document.activeElement).toBe(screen.getByTestId("dialog-cancel"));
      expect(screen.getByTestId("dialog-confirm").textContent).toBe("Delete");
    }
    key(pressed);
    await settle();
    expect(outcome).toHaveBeenCalledWith(expected);
  });

  it("ignores Escape and the backdrop while busy, then shows a returned error and stays open and editable", async () => {
    let finish: (value: string | undefined) => void = () => {};
    const onSubmit = vi.fn(() => new Promise<string | undefined>((resolve) => (finish = resolve)));
    const outcome = ask({ title: "Password", fields: [{ name: "pw", secure: true }], onSubmit });
    fireEvent.change(screen.getByTestId("dialog-field"), { target: { value: "hunter2" } });
    fireEvent.click(screen.getByTestId("dialog-confirm"));
    expect(screen.getByTestId("dialog-confirm").textContent).toBe("Working…");
    expect((screen.getByTestId("dialog-field") as HTMLInputElement).readOnly).toBe(true);
    key("Escape");
    fireEvent.click(screen.getByTestId("dialog-backdrop"));
    await act(async () => finish("Wrong password."));
    expect(outcome).not.toHaveBeenCalled();
    expect(screen.getByTestId("dialog-error").textContent).toBe("Wrong password.");
    expect((screen.getByTestId("dialog-field") as HTMLInputElement).readOnly).toBe(false);
    expect(onSubmit).toHaveBeenCalledWith({ values: { pw: "hunter2" }, checked: false });
  });

  it("leaves the dialog open and usable when the submit step throws", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const outcome = ask({
      title: "Rename",
      onSubmit: () => Promise.reject(new Error("disk full")),
    });
    key("Enter");
    await settle();
    expect(screen.getByTestId("dialog-confirm").textContent).toBe("OK");
    expect(warn).toHaveBeenCalled();
    key("Escape");
    await settle();
    expect(outcome).toHaveBeenCalledWith(false);
  });

  it("settles a replaced dialog's promise with false instead of leaving its caller waiting", async () => {
    const first = ask({ title: "First?" });
    const second = ask({ title: "Second?" });
    await settle();
    expect(first).toHaveBeenCalledWith(false);
    expect(screen.getByTestId("dialog-title").textContent).toBe("Second?");
    key("Enter");
    await settle();
    expect(second).toHaveBeenCalledWith(true);
  });

  it("resolves an alert on Enter, which has no Cancel", async () => {
    const outcome = vi.fn();
    act(() => {
      void feedback.alert({ title: "Saved", okLabel: "Fine" }).then(outcome);
    });
    expect(screen.queryByTestId("dialog-cancel")).toBeNull();
    expect(screen.getByTestId("dialog-confirm").textContent).toBe("Fine");
    key("Enter");
    await settle();
    expect(outcome).toHaveBeenCalledTimes(1);
  });

  it("shows the page chip with a fallback icon and title, and returns focus to the opener on close", async () => {
    const opener = screen.getByTestId("opener");
    opener.focus();
    ask({ title: "Move", page: { title: "  " }, checkbox: { label: "Also children" } });
    expect(screen.getByTestId("dialog-page-chip").textContent).toBe("\u{1F4C4}Untitled");
    expect(screen.getByRole("dialog", { name: "Move" })).toBeTruthy();
    fireEvent.click(screen.getByTestId("dialog-checkbox"));
    expect(screen.getByTestId("dialog-checkbox").getAttribute("aria-checked")).toBe("true");
    key("Escape");
    await settle();
    act(() => vi.runAllTimers());
    expect(document.activeElement).toBe(opener);
  });

  it("fails outside its provider with the hook's name", () => {
    expect(() => render(<Capture />)).toThrow("useFeedback must be used inside FeedbackProvider");
  });
});

describe("toasts", () => {
  it("keeps three when a fourth arrives and removes the oldest after its exit", () => {
    act(() => ["a", "b", "c", "d"].forEach((message) => feedback.toast(message)));
    expect(screen.getAllByTestId("toast-message").map((node) => node.textContent)).toEqual([
      "b",
      "c",
      "d",
    ]);
    expect(screen.getByTestId("toast-leaving-message").textContent).toBe("a");
    act(() => vi.advanceTimersByTime(150));
    expect(screen.queryByTestId("toast-leaving")).toBeNull();
    act(() => vi.advanceTimersByTime(3350));
    expect(screen.queryAllByTestId("toast")).toHaveLength(0);
  });

  it("keeps a toast with an action for 6000 ms and runs the action once however often it is pressed", () => {
    const onPress = vi.fn();
    act(() => feedback.toast("Page deleted.", { action: { label: "Undo", onPress } }));
    act(() => vi.advanceTimersByTime(5999));
    const action = screen.getByTestId("toast-action");
    fireEvent.click(action);
    fireEvent.click(screen.queryByTestId("toast-leaving-action") ?? action);
    expect(onPress).toHaveBeenCalledTimes(1);
  });
});
