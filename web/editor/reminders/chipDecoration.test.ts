import { createEditor } from "lexical";
import { describe, expect, it, vi } from "vitest";
import { registerEditorLookObserver } from "./chipDecoration";

// Mutation records are delivered in a microtask after the change.
const delivered = () => new Promise<void>((resolve) => queueMicrotask(resolve));

describe("registerEditorLookObserver", () => {
  it("follows the wrapper's class and style, where text size, small text and dark are set", async () => {
    const wrapper = document.createElement("div");
    wrapper.className = "pgw-editor-root";
    const editable = document.createElement("div");
    wrapper.append(editable);
    document.body.append(wrapper);
    const editor = createEditor({ onError: (error) => Promise.reject(error) });
    editor.setRootElement(editable);
    const onChange = vi.fn();
    const stop = registerEditorLookObserver(editor, onChange);

    const changes: [string, () => void][] = [
      ["text size", () => wrapper.style.setProperty("--pgw-font-size", "20px")],
      ["small text", () => wrapper.classList.add("pgw-small")],
      ["dark", () => wrapper.classList.add("dark")],
    ];
    for (const [name, change] of changes) {
      onChange.mockClear();
      change();
      await delivered();
      expect([name, onChange.mock.calls.length]).toEqual([name, 1]);
    }

    stop();
    wrapper.style.setProperty("--pgw-font-size", "14.5px");
    await delivered();
    expect(onChange).toHaveBeenCalledTimes(1);
    wrapper.remove();
  });
});
