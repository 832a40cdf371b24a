import { act, cleanup, render, waitFor } from "@testing-library/react";
import { $createParagraphNode, $getRoot, type LexicalEditor } from "lexical";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { decodedStoredDoc } from "../../sync/storedDoc";
import { INITIAL_SYNC_STATUS } from "../../sync/syncStatus";
import { FeedbackProvider } from "../../ui/feedback/FeedbackProvider";
import { setDevicePref } from "../../ui/prefs/devicePrefs";
import { WorkspaceContext, type WorkspaceContextValue } from "../../workspace/workspaceContext";
import { $createPageLink, pageLinkUrl } from "../../editor/inline/pageLinks";
import { writeNewPageDoc } from "../../editor/page-doc/newPageDoc";
import { editorFeatures } from "../../editor/page-editor/editorFeatures";
import { PageEditorHost } from "./PageEditorHost";

// The page editor reads its features once per render, which makes its renders countable.
vi.mock("../../editor/page-editor/editorFeatures", async (importOriginal) => {
  const real = await importOriginal<typeof import("../../editor/page-editor/editorFeatures")>();
  return { ...real, editorFeatures: vi.fn(real.editorFeatures) };
});

const PAGE = "0b6f3c8e-8d1e-4a5f-9a65-7a0c1d2e3f40";
const LINKED = "5d0c2f1a-3b4e-4c6d-8e9f-0a1b2c3d4e5f";

function pageLinkingTo(id: string, title: string): Y.Doc {
  const doc = new Y.Doc();
  writeNewPageDoc(doc, () => [
    $createParagraphNode().append($createPageLink(pageLinkUrl(id), title)),
  ]);
  return doc;
}

/** The parts of a running workspace the editor host reads, around one page document. */
function workspaceOf(doc: Y.Doc, titles: Record<string, string>): WorkspaceContextValue {
  const value = {
    service: {
      openStored: async () => decodedStoredDoc(doc),
      release: async () => {},
      addEditHolder: () => () => {},
      setDerived: async () => {},
    },
    touchPage: () => {},
    pages: Object.entries(titles).map(([id, title]) => ({ id, title })),
    editorServer: { linkPreview: async () => ({}), importMediaUrl: async () => ({}), baseUrl: "" },
    live: { setLocalAwareness: () => {}, presenceOf: () => [], subscribeDoc: () => () => {} },
    userId: "me",
    status: INITIAL_SYNC_STATUS,
  };
  return value as unknown as WorkspaceContextValue;
}

function editorIn(container: HTMLElement): LexicalEditor {
  const element = container.querySelector('[data-testid="page-editor"]');
  const editor = (element as unknown as { __lexicalEditor?: LexicalEditor })?.__lexicalEditor;
  if (!editor) throw new Error("no editor");
  return editor;
}

const editorText = (editor: LexicalEditor) =>
  editor.getEditorState().read(() => $getRoot().getTextContent());

// As the page view renders it: a fresh look object and title callback on each of its renders.
function pane(workspace: WorkspaceContextValue): ReactNode {
  return (
    <FeedbackProvider>
      <WorkspaceContext.Provider value={workspace}>
        <PageEditorHost
          pageId={PAGE}
          appearance={{ font: "default", smallText: false, textDir: "auto", toc: false }}
          onFocusTitle={() => {}}
        />
      </WorkspaceContext.Provider>
    </FeedbackProvider>
  );
}

function setWindowWidth(width: number): void {
  Object.defineProperty(window, "innerWidth", { configurable: true, value: width });
  window.dispatchEvent(new Event("resize"));
}

afterEach(() => {
  cleanup();
  setDevicePref("textSize", null);
  setWindowWidth(1024);
});

describe("PageEditorHost", () => {
  it("a sync status change leaves the page editor unrendered, while a linked page's new title reaches its links", async () => {
    const doc = pageLinkingTo(LINKED, "Plans");
    const titles = { [PAGE]: "Here", [LINKED]: "Plans" };
    const first = workspaceOf(doc, titles);
    const view = render(pane(first));
    await waitFor(() => expect(view.getByTestId("page-editor-ready")).toBeTruthy());
    await waitFor(() => expect(editorText(editorIn(view.container))).toBe("Plans"));
    const renders = vi.mocked(editorFeatures).mock.calls.length;

    const syncing = { ...first, status: { ...first.status, syncing: true, pending: 3 } };
    view.rerender(pane(syncing));
    const synced = { ...syncing, status: { ...syncing.status, syncing: false, lastSyncedAt: 1 } };
    view.rerender(pane(synced));
    expect(vi.mocked(editorFeatures).mock.calls.length).toBe(renders);

    const renamed = workspaceOf(doc, { ...titles, [LINKED]: "Plans for May" });
    act(() => view.rerender(pane({ ...synced, pages: renamed.pages })));
    await waitFor(() => expect(editorText(editorIn(view.container))).toBe("Plans for May"));
  });

  it("sizes the page text by the device's text-size step, larger on the touch layout", async () => {
    const view = render(pane(workspaceOf(pageLinkingTo(LINKED, "Plans"), {})));
    await waitFor(() => expect(view.getByTestId("page-editor-ready")).toBeTruthy());
    const root = view.container.querySelector<HTMLElement>(".pgw-editor-root")!;
    const size = () => root.style.getPropertyValue("--pgw-font-size");
    expect(size()).toBe("16px");
    // [step, window width, size]: wide under 768 px, touch from there down, in half pixels.
    const cases: [number, number, string][] = [
      [3, 1024, "20px"],
      [0, 1024, "14.5px"],
      [4, 1024, "22.5px"],
      [3, 767, "21.5px"],
      [0, 767, "15.5px"],
      [1, 768, "16px"],
    ];
    for (const [step, width, px] of cases) {
      act(() => {
        setWindowWidth(width);
        setDevicePref("textSize", step);
      });
      expect([step, width, size()]).toEqual([step, width, px]);
    }
  });
});
