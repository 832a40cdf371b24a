import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EmojiPicker } from "./EmojiPicker";

function Harness({
  onPick,
  onUpload,
  hasIcon = true,
}: {
  onPick: (e: string | null) => void;
  onUpload?: () => Promise<boolean>;
  hasIcon?: boolean;
}) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        reopen
      </button>
      <EmojiPicker
        open={open}
        onOpenChange={setOpen}
        hasIcon={hasIcon}
        onPick={onPick}
        onUpload={onUpload}
      />
    </>
  );
}

beforeEach(() => localStorage.clear());
afterEach(cleanup);

describe("EmojiPicker", () => {
  it("searches, picks into the recents and closes, then shows the Recent group on reopening", async () => {
    const onPick = vi.fn();
    render(<Harness onPick={onPick} />);
    expect(await screen.findAllByTestId("emoji-option")).not.toHaveLength(0);
    expect(screen.queryByTestId("emoji-group-recent")).toBeNull();
    expect(screen.getByTestId("emoji-preview").textContent).toBe("Pick an emoji");

    fireEvent.change(screen.getByTestId("emoji-search"), { target: { value: "thumbs up" } });
    const [only] = screen.getAllByTestId("emoji-option");
    expect(screen.getAllByTestId("emoji-option")).toHaveLength(1);
    fireEvent.mouseEnter(only as HTMLElement);
    expect(screen.getByTestId("emoji-preview-name").textContent).toBe("Thumbs up");
    fireEvent.click(only as HTMLElement);
    expect(onPick).toHaveBeenCalledWith("👍");
    expect(screen.queryByTestId("emoji-picker")).toBeNull();
    expect(JSON.parse(localStorage.getItem("emoji-recent") ?? "[]")).toEqual(["👍"]);

    fireEvent.click(screen.getByText("reopen"));
    expect((screen.getByTestId("emoji-search") as HTMLInputElement).value).toBe("");
    expect(screen.getByTestId("emoji-group-recent").getAttribute("aria-label")).toBe("Recent");
    expect(screen.getByText("Recent")).toBeTruthy();
  });

  it("says No match. for a query without hits and browses again for blanks", async () => {
    render(<Harness onPick={vi.fn()} />);
    await screen.findAllByTestId("emoji-option");
    fireEvent.change(screen.getByTestId("emoji-search"), { target: { value: "xyz" } });
    expect(screen.getByText("No match.")).toBeTruthy();
    fireEvent.change(screen.getByTestId("emoji-search"), { target: { value: "   " } });
    expect(screen.queryByText("No match.")).toBeNull();
    expect(screen.getByTestId("emoji-group-smileys")).toBeTruthy();
  });

  it("removes the icon without touching the recents", async () => {
    const onPick = vi.fn();
    render(<Harness onPick={onPick} />);
    fireEvent.click(screen.getByTestId("emoji-remove"));
    expect(onPick).toHaveBeenCalledWith(null);
    expect(localStorage.getItem("emoji-recent")).toBeNull();
  });

  it("offers tabs only with an upload handler, and closes when the upload succeeds", async () => {
    let finish: (ok: boolean) => void = () => {};
    const onUpload = vi.fn(() => new Promise<boolean>((resolve) => (finish = resolve)));
    render(<Harness onPick={vi.fn()} onUpload={onUpload} hasIcon={false} />);
    expect(screen.queryByTestId("emoji-remove")).toBeNull();
    fireEvent.click(screen.getByTestId("icon-tab-upload"));
    expect(screen.getByText("Square images work best.")).toBeTruthy();
    fireEvent.click(screen.getByTestId("icon-upload"));
    fireEvent.click(screen.getByTestId("icon-upload"));
    expect(screen.getByTestId("icon-upload").textContent).toBe("Uploading…");
    expect(onUpload).toHaveBeenCalledTimes(1);
    await act(async () => finish(true));
    expect(screen.queryByTestId("emoji-picker")).toBeNull();
  });

  it("has no tabs without an upload handler", () => {
    render(<Harness onPick={vi.fn()} />);
    expect(screen.queryByRole("tab")).toBeNull();
  });
});
