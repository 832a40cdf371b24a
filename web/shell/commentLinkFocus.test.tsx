import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { takeDiscussionFocus } from "../collab/discussionFocus";
import { navigate } from "../platform/location/location";
import { commentLinkTarget, useCommentLinkFocus } from "./commentLinkFocus";

const PAGE = "0f8fad5b-d9cb-469f-a165-70867728950e";

function Focus() {
  useCommentLinkFocus();
  return null;
}

afterEach(() => {
  cleanup();
  window.history.replaceState(null, "", "/");
});

describe("a page address naming a discussion thread", () => {
  it.each([
    [`/p/${PAGE}`, "?comment=t-1", { pageId: PAGE, threadId: "t-1" }],
    [`/p/${PAGE.toUpperCase()}/`, "?comment=abc", { pageId: PAGE, threadId: "abc" }],
    [`/p/${PAGE}`, "?comment=", null],
    [`/p/${PAGE}`, "", null],
    ["/p/not-a-page", "?comment=t-1", null],
    [`/history/${PAGE}`, "?comment=t-1", null],
  ])("%s%s names %j", (path, search, target) => {
    expect(commentLinkTarget(path, search)).toEqual(target);
  });

  it("brings the thread into focus for the signed-in page once it is opened", () => {
    window.history.replaceState(null, "", `/p/${PAGE}?comment=thread-9`);
    render(<Focus />);
    expect(takeDiscussionFocus(PAGE)).toBe("thread-9");
    act(() => navigate(`/p/${PAGE}`));
    expect(takeDiscussionFocus(PAGE)).toBeNull();
  });
});
