import { describe, expect, it } from "vitest";
import { PAGE_DRAG_MIME, isPageDrag, readPageDrag } from "./pageDrag";

function transfer(data: Record<string, string>): DataTransfer {
  return {
    types: Object.keys(data),
    getData: (type: string) => data[type] ?? "",
  } as unknown as DataTransfer;
}

describe("page drags", () => {
  it.each([
    ["the JSON's id", { [PAGE_DRAG_MIME]: '{"id":"p1"}' }, "p1"],
    ["raw text that is not JSON", { [PAGE_DRAG_MIME]: "p2" }, "p2"],
    ["JSON without a string id", { [PAGE_DRAG_MIME]: '{"id":3}' }, null],
    ["no page data", { "text/plain": "x" }, null],
  ])("reads %s", (_name, data, expected) => {
    expect(readPageDrag(transfer(data))).toBe(expected);
  });

  it("tells page drags by their type", () => {
    expect(isPageDrag(transfer({ [PAGE_DRAG_MIME]: "{}" }))).toBe(true);
    expect(isPageDrag(transfer({ "text/uri-list": "https://a" }))).toBe(false);
    expect(isPageDrag(null)).toBe(false);
  });
});
