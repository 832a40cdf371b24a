import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { readPages } from "../../workspace/pages";
import { workspaceWith } from "../../workspace/testWorkspace";
import { sharedByText, SharedPageBadge } from "../header/SharedPageBadge";
import { SharedPageTitle } from "../header/SharedPageTitle";
import { ancestorsOf, LINK_COPIED_MS, PageHeaderBar } from "./PageHeaderBar";

const entry = (parentId: string | null, title: string) => ({
  parentId,
  sortKey: "a0",
  title,
  createdAt: "2026-12-01T00:00:00.000Z",
});

afterEach(cleanup);

describe("page header bar", () => {
  it("lists ancestors outermost first and stops at a loop in the tree", () => {
    const pages = readPages(
      workspaceWith({
        top: entry(null, "Work"),
        mid: entry("top", "Plans"),
        leaf: entry("mid", "Q1"),
      }),
    );
    const leaf = pages.find((page) => page.id === "leaf")!;
    expect(ancestorsOf(pages, leaf).map((page) => page.title)).toEqual(["Work", "Plans"]);
    const looped = readPages(workspaceWith({ a: entry("b", "A"), b: entry("a", "B") }));
    expect(
      ancestorsOf(
        looped,
        looped.find((page) => page.id === "a")!,
      ).map((p) => p.id),
    ).toEqual(["b"]);
  });

  it("shows Link copied for a moment after a copy, and nothing when the copy failed", async () => {
    vi.useFakeTimers();
    const pages = readPages(workspaceWith({ top: entry(null, "Work") }));
    const copyLink = vi
      .fn()
      .mockRejectedValueOnce(new Error("denied"))
      .mockResolvedValue(undefined);
    const actions = { openPage: vi.fn(), toggleLock: vi.fn(), setFavorite: vi.fn(), copyLink };
    render(
      <PageHeaderBar
        phone={false}
        page={pages[0]!}
        ancestors={[]}
        live
        shared={null}
        presence={null}
        daily={null}
        actions={actions}
      />,
    );
    await act(async () => fireEvent.click(screen.getByTestId("page-copy-link")));
    expect(screen.queryByTestId("page-link-copied")).toBeNull();
    await act(async () => fireEvent.click(screen.getByTestId("page-copy-link")));
    expect(screen.getByTestId("page-link-copied").getAttribute("aria-label")).toBe("Link copied");
    act(() => vi.advanceTimersByTime(LINK_COPIED_MS));
    expect(screen.getByTestId("page-copy-link")).toBeTruthy();
    fireEvent.click(screen.getByTestId("page-favorite"));
    expect(actions.setFavorite).toHaveBeenCalledWith(true);
    vi.useRealTimers();
  });

  it.each([
    [
      "a live locked page: after Locked, before the link",
      { own: true, live: true, shared: false },
      ["page-edited", "page-locked", "presence", "page-share", "page-copy-link", "page-favorite"],
    ],
    [
      "a page only shared with the user: the badge in place of the breadcrumbs",
      { own: false, live: false, shared: true },
      ["shared-page-badge", "presence", "page-share"],
    ],
    ["a page in the trash: no actions at all", { own: true, live: false, shared: false }, []],
  ])("places presence for %s", (_case, { own, live, shared }, expected) => {
    const pages = readPages(workspaceWith({ top: { ...entry(null, "Work"), locked: true } }));
    const actions = {
      openPage: vi.fn(),
      toggleLock: vi.fn(),
      setFavorite: vi.fn(),
      copyLink: vi.fn(),
    };
    render(
      <PageHeaderBar
        phone={false}
        page={own ? pages[0]! : null}
        ancestors={[]}
        live={live}
        shared={shared ? { pageId: "p", owner: null, role: "view" } : null}
        presence={<span data-testid="presence" />}
        daily={null}
        actions={actions}
      />,
    );
    const items = screen.getByTestId("page-header").querySelectorAll("[data-testid]");
    expect([...items].map((element) => element.getAttribute("data-testid"))).toEqual(expected);
  });

  it("opens an ancestor from the breadcrumbs as a preview, as the sidebar does", () => {
    const pages = readPages(workspaceWith({ top: entry(null, "Work"), leaf: entry("top", "Q1") }));
    const [top, leaf] = [pages.find((p) => p.id === "top")!, pages.find((p) => p.id === "leaf")!];
    const actions = {
      openPage: vi.fn(),
      toggleLock: vi.fn(),
      setFavorite: vi.fn(),
      copyLink: vi.fn(),
    };
    render(
      <PageHeaderBar
        phone={false}
        page={leaf}
        ancestors={[top]}
        live
        shared={null}
        presence={null}
        daily={null}
        actions={actions}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Work" }));
    expect(actions.openPage).toHaveBeenCalledWith("top", { preview: true });
  });

  it.each([
    ["its emoji and trimmed title", { title: "  Plans \n", icon: "🧭" }, "🧭", "Plans"],
    ["Untitled for a blank title", { title: "   ", icon: null }, null, "Untitled"],
    ["Untitled when the share gives no title", {}, null, "Untitled"],
  ])("draws a shared page's title with %s", (_case, fields, icon, title) => {
    render(
      <SharedPageTitle
        page={{ id: "p", parentId: null, sortKey: "a0", role: "view", ...fields }}
      />,
    );
    expect(screen.queryByTestId("shared-page-icon")?.textContent ?? null).toBe(icon);
    expect(screen.getByTestId("page-title-input").lastElementChild?.textContent).toBe(title);
  });

  it("names who shared a page, by name, else handle, else as another user, with the role", () => {
    expect([
      sharedByText({ name: " Ada ", handle: "ada" }),
      sharedByText({ name: "", handle: "ada" }),
      sharedByText(null),
    ]).toEqual(["Shared by Ada", "Shared by ada", "Shared by another user"]);
    render(<SharedPageBadge owner={{ name: "<b>Ada</b>" }} role="comment" />);
    expect(screen.getByTestId("shared-page-badge").textContent).toBe(
      "Shared by <b>Ada</b>Can comment",
    );
  });
});
