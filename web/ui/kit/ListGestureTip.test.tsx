import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { ListGestureTip, useListGestureTip } from "./ListGestureTip";

function Editor({ inList }: { inList: boolean }) {
  return useListGestureTip(inList) ? <ListGestureTip lift={10} /> : null;
}

afterEach(cleanup);

it("shows the list tip only in a list and hides it for good once dismissed", () => {
  const { rerender } = render(<Editor inList={false} />);
  expect(screen.queryByTestId("list-gesture-tip")).toBeNull();
  rerender(<Editor inList />);
  const tip = screen.getByRole("alert");
  expect(tip.style.bottom).toBe("63px");
  act(() => fireEvent.click(screen.getByRole("button", { name: "Dismiss tip" })));
  expect(screen.queryByTestId("list-gesture-tip")).toBeNull();
  expect(localStorage.getItem("pgw:list-gesture-tip")).toBe("1");
});
