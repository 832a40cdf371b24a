import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SidebarResizeHandle } from "./SidebarResizeHandle";

afterEach(cleanup);

// jsdom has no pointer events; a mouse event with a pointer id carries what the handle reads.
class TestPointerEvent extends MouseEvent {
  readonly pointerId: number;
  constructor(type: string, init: PointerEventInit = {}) {
    super(type, init);
    this.pointerId = init.pointerId ?? 0;
  }
}
vi.stubGlobal("PointerEvent", TestPointerEvent);

function setup(width = 260) {
  const props = {
    width,
    windowWidth: 1000,
    defaultWidth: 260,
    onDrag: vi.fn(),
    onCommit: vi.fn(),
    onDragStateChange: vi.fn(),
  };
  const view = render(<SidebarResizeHandle {...props} />);
  return { props, view, handle: screen.getByTestId("sidebar-resize-handle") };
}

describe("SidebarResizeHandle", () => {
  it("drags within the window's limits and commits the last width on release", () => {
    const { props, handle } = setup();
    fireEvent.pointerDown(handle, { button: 0, pointerId: 1, clientX: 260 });
    expect(document.body.style.cursor).toBe("col-resize");
    fireEvent.pointerMove(handle, { pointerId: 1, clientX: 300 });
    fireEvent.pointerMove(handle, { pointerId: 1, clientX: 900 });
    expect(props.onDrag.mock.calls.map(([w]) => w)).toEqual([300, 400]);
    fireEvent.pointerUp(handle, { pointerId: 1 });
    expect(props.onCommit).toHaveBeenCalledWith(400);
    expect(props.onDragStateChange.mock.calls.map(([d]) => d)).toEqual([true, false]);
    expect(document.body.style.cursor).toBe("");
  });

  it("restores the page styles without committing when removed mid-drag", () => {
    const { props, handle, view } = setup();
    fireEvent.pointerDown(handle, { button: 0, pointerId: 1, clientX: 260 });
    view.unmount();
    expect(document.body.style.userSelect).toBe("");
    expect(props.onCommit).not.toHaveBeenCalled();
  });

  it("steps by 16 with the arrow keys and resets on double click", () => {
    const { props, handle } = setup(392);
    fireEvent.keyDown(handle, { key: "ArrowRight" });
    fireEvent.keyDown(handle, { key: "ArrowLeft" });
    fireEvent.doubleClick(handle);
    expect(props.onCommit.mock.calls.map(([w]) => w)).toEqual([400, 376, 260]);
    expect(handle.getAttribute("aria-valuemax")).toBe("400");
  });
});
