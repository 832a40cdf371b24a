import { act, cleanup, fireEvent, render, waitFor, within } from "@testing-library/react";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  FOCUS_COMMAND,
  type LexicalEditor,
} from "lexical";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { createPgwHeadlessEditor } from "../../editor/page-doc/headlessEditor";
import { attachSharedDoc } from "../../editor/page-doc/attachSharedDoc";
import { writeNewPageDoc } from "../../editor/page-doc/newPageDoc";
import { emptyRecord } from "../../sync/store/docRecord";
import { decodedStoredDoc } from "../../sync/storedDoc";
import { SyncService } from "../../sync/syncService";
import { FakeSyncServer } from "../../sync/testSupport/fakeSyncServer";
import { MemoryDocStore } from "../../sync/testSupport/memoryDocStore";
import { unvalidatedValue } from "../../platform/values/unvalidated";
import { EditorHostView, type EditorHostServices } from "./EditorHostView";

const PAGE = "0b6f3c8e-8d1e-4a5f-9a65-7a0c1d2e3f40";
const OTHER_PAGE = "5d0c2f1a-3b4e-4c6d-8e9f-0a1b2c3d4e5f";

function pageDoc(text: string): Y.Doc {
  const doc = new Y.Doc();
  writeNewPageDoc(doc, () => [$createParagraphNode().append($createTextNode(text))]);
  return doc;
}

function docText(doc: Y.Doc): string {
  const editor = createPgwHeadlessEditor();
  const handle = attachSharedDoc(editor, doc, "read");
  const text = editor.getEditorState().read(() => $getRoot().getTextContent());
  handle.dispose();
  return text;
}

type Presence = { conn: string; clientId: number; user: unknown; state: unknown };

/** A live room in memory: each member sees the presences of the other connections. */
function fakeRoom() {
  const presences = new Map<string, Presence>();
  const listeners = new Set<() => void>();
  const join = (conn: string, user: { id: string; name: string }) => ({
    setAwareness: (_pageId: string, clientId: number, state: unknown) => {
      const key = `${conn}:${clientId}`;
      if (state === null) presences.delete(key);
      else presences.set(key, { conn, clientId, user, state });
      for (const listener of [...listeners]) listener();
    },
    presenceOf: () =>
      [...presences.values()]
        .filter((presence) => presence.conn !== conn)
        .map((presence) => ({
          ...presence,
          user: unvalidatedValue(presence.user),
          state: unvalidatedValue(presence.state),
        })),
    subscribePresence: (_pageId: string, listener: () => void) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    userId: "me",
  });
  return { presences, join };
}

function fakeServices(doc: Y.Doc, presence = fakeRoom().join("conn", { id: "me", name: "" })) {
  const log: string[] = [];
  const services: EditorHostServices = {
    ...presence,
    open: async () => {
      log.push("open");
      return decodedStoredDoc(doc);
    },
    release: async () => {
      log.push("release");
    },
    addEditHolder: () => () => {},
    setDerived: async () => {},
    onEdited: () => {},
    openPage: () => {},
    mark: () => {},
    loadLinkPreview: async () => {
      throw new Error("offline");
    },
    importImage: async () => ({ ok: false }),
    showMessage: () => {},
    linkPage: async () => null,
  };
  return { services, log };
}

function editorIn(container: HTMLElement): LexicalEditor {
  const element = container.querySelector('[data-testid="page-editor"]');
  const editor = (element as unknown as { __lexicalEditor?: LexicalEditor })?.__lexicalEditor;
  if (!editor) throw new Error("no editor");
  return editor;
}

function typeText(editor: LexicalEditor, text: string): void {
  editor.update(
    () => {
      const paragraph = $createParagraphNode().append($createTextNode(text));
      $getRoot().append(paragraph);
    },
    { discrete: true },
  );
}

const editorText = (editor: LexicalEditor) =>
  editor.getEditorState().read(() => $getRoot().getTextContent());

afterEach(cleanup);

describe("EditorHostView", () => {
  it.each([
    ["the page of the active pane", {}, true],
    ["an inactive pane", { passive: true }, false],
    ["an inbox card", { inboxItem: "item-1" }, false],
    ["the handwriting view", { findInPage: false }, false],
  ])("opens the find bar by its shortcut on %s: %s", async (_, extra, opens) => {
    // The page counts as on screen only once it has a box, which a document without layout lacks.
    vi.spyOn(HTMLElement.prototype, "getClientRects").mockReturnValue([
      new DOMRect(0, 0, 600, 400),
    ] as unknown as DOMRectList);
    vi.stubGlobal(
      "ResizeObserver",
      class {
        observe() {}
        disconnect() {}
      },
    );
    const { services } = fakeServices(pageDoc("findable text"));
    const view = render(<EditorHostView pageId={PAGE} services={services} {...extra} />);
    await waitFor(() => expect(view.getByTestId("page-editor-ready")).toBeTruthy());
    const ctrl = fireEvent.keyDown(window, { key: "f", code: "KeyF", ctrlKey: true });
    const meta = fireEvent.keyDown(window, { key: "f", code: "KeyF", metaKey: true });
    expect(document.querySelector('[data-testid="find-bar"]') !== null).toBe(opens);
    // Where no bar opens the browser's own find is left to run.
    expect(ctrl && meta).toBe(!opens);
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });

  it("shows the page document once both sides are ready", async () => {
    const { services } = fakeServices(pageDoc("stored text"));
    const view = render(<EditorHostView pageId={PAGE} services={services} />);
    await waitFor(() => expect(editorText(editorIn(view.container))).toBe("stored text"));
    expect(view.getByTestId("page-editor-ready")).toBeTruthy();
  });

  it("closing right after typing still writes the typing into the page before releasing it", async () => {
    const doc = pageDoc("start");
    const { services, log } = fakeServices(doc);
    const view = render(<EditorHostView pageId={PAGE} services={services} />);
    await waitFor(() => expect(editorText(editorIn(view.container))).toBe("start"));
    typeText(editorIn(view.container), "last words");
    const seen: string[] = [];
    doc.on("update", () => seen.push(log.includes("release") ? "after release" : "before"));
    act(() => view.unmount());
    expect(seen).toEqual(["before"]);
    expect(docText(doc)).toBe("start\n\nlast words");
  });

  it("hands typing the editor still joins to the page before the page is written on its way out", async () => {
    const store = new MemoryDocStore();
    const service = new SyncService({ store, transport: new FakeSyncServer().transport() });
    await store.save(PAGE, { ...emptyRecord(), state: Y.encodeStateAsUpdate(pageDoc("start")) });
    const services: EditorHostServices = {
      ...fakeServices(pageDoc("")).services,
      open: (id) => service.openStored(id),
      release: (id) => service.release(id),
      addEditHolder: (handOver) => service.addEditHolder(handOver),
    };
    const view = render(<EditorHostView pageId={PAGE} services={services} />);
    await waitFor(() => expect(editorText(editorIn(view.container))).toBe("start"));

    typeText(editorIn(view.container), "last words");
    service.saveBeforeExit();
    const stored = new Y.Doc();
    Y.applyUpdate(stored, store.record(PAGE)!.state);
    expect(docText(stored)).toBe("start\n\nlast words");
    act(() => view.unmount());
  });

  it("shows a stored page undecoded, then takes a change arriving in the decoded document and writes typing to it", async () => {
    const store = new MemoryDocStore();
    const service = new SyncService({ store, transport: new FakeSyncServer().transport() });
    const stored = pageDoc("stored text");
    await store.save(PAGE, { ...emptyRecord(), state: Y.encodeStateAsUpdate(stored) });
    const services: EditorHostServices = {
      ...fakeServices(stored).services,
      open: (id) => service.openStored(id),
      release: (id) => service.release(id),
    };
    const view = render(<EditorHostView pageId={PAGE} services={services} />);
    await waitFor(() => expect(editorText(editorIn(view.container))).toBe("stored text"));

    const peer = createPgwHeadlessEditor();
    const peerHandle = attachSharedDoc(peer, stored, "peer");
    const before = Y.encodeStateVector(stored);
    typeText(peer, "from a peer");
    peerHandle.dispose();
    service.applyLive(PAGE, Y.encodeStateAsUpdate(stored, before));
    await waitFor(() =>
      expect(editorText(editorIn(view.container))).toBe("stored text\n\nfrom a peer"),
    );

    typeText(editorIn(view.container), "typed");
    const doc = await service.open(PAGE);
    await waitFor(() => expect(docText(doc)).toBe("stored text\n\nfrom a peer\n\ntyped"));
    act(() => view.unmount());
  });

  it("two hosts on one document each see the other's edits and never their own twice", async () => {
    const doc = pageDoc("shared");
    const one = render(<EditorHostView pageId={PAGE} services={fakeServices(doc).services} />);
    const two = render(<EditorHostView pageId={PAGE} services={fakeServices(doc).services} />);
    await waitFor(() => expect(editorText(editorIn(two.container))).toBe("shared"));
    typeText(editorIn(one.container), "from one");
    await waitFor(() => expect(editorText(editorIn(two.container))).toBe("shared\n\nfrom one"));
    typeText(editorIn(two.container), "from two");
    await waitFor(() =>
      expect(editorText(editorIn(one.container))).toBe("shared\n\nfrom one\n\nfrom two"),
    );
    expect(docText(doc)).toBe("shared\n\nfrom one\n\nfrom two");
  });
});

describe("EditorHostView presence", () => {
  // The DOM here does no layout; cursors are drawn once elements have a place and a size.
  function withLayout(): void {
    vi.spyOn(HTMLElement.prototype, "offsetParent", "get").mockImplementation(function (
      this: HTMLElement,
    ) {
      return this.parentElement;
    });
    Range.prototype.getClientRects = () => [new DOMRect(20, 10, 0, 18)] as unknown as DOMRectList;
  }
  afterEach(() => {
    vi.restoreAllMocks();
    delete (Range.prototype as Partial<Range>).getClientRects;
  });

  it("draws another device's caret with its label, and removes it when that editor closes", async () => {
    withLayout();
    const doc = pageDoc("shared");
    const room = fakeRoom();
    const me = { id: "me", name: "Ada" };
    const one = render(
      <EditorHostView pageId={PAGE} services={fakeServices(doc, room.join("c1", me)).services} />,
    );
    const two = render(
      <EditorHostView pageId={PAGE} services={fakeServices(doc, room.join("c2", me)).services} />,
    );
    await waitFor(() => expect(editorText(editorIn(two.container))).toBe("shared"));
    const cursors = within(two.container).getByTestId("remote-cursors");
    expect(cursors.getAttribute("aria-hidden")).toBe("true");
    expect(cursors.parentElement?.classList.contains("pgw-editor-root")).toBe(true);

    const editor = editorIn(one.container);
    act(() => {
      editor.dispatchCommand(FOCUS_COMMAND, new FocusEvent("focus"));
      editor.update(() => $getRoot().selectEnd(), { discrete: true });
    });
    await waitFor(() => expect(cursors.textContent).toBe("Ada (other device)"));

    act(() => one.unmount());
    expect([...room.presences.keys()].filter((key) => key.startsWith("c1:"))).toEqual([]);
    await waitFor(() => expect(cursors.textContent).toBe(""));
  });

  it("publishes the editor's starting presence on the page and removes it when the page closes", async () => {
    const room = fakeRoom();
    const services = fakeServices(pageDoc(""), room.join("c1", { id: "me", name: "" })).services;
    const setAwareness = vi.spyOn(services, "setAwareness");
    const view = render(<EditorHostView pageId={PAGE} services={services} />);
    await waitFor(() => expect(setAwareness).toHaveBeenCalled());
    const [[, clientId, state]] = setAwareness.mock.calls as [[string, number, unknown]];
    expect(state).toMatchObject({ focusing: false, anchorPos: null });
    act(() => view.unmount());
    expect(setAwareness).toHaveBeenLastCalledWith(PAGE, clientId, null);
  });

  it("removes a presence from the page it was published on when the host moves to another page", async () => {
    const services = fakeServices(pageDoc("")).services;
    const setAwareness = vi.spyOn(services, "setAwareness");
    const view = render(<EditorHostView pageId={PAGE} services={services} />);
    await waitFor(() => expect(setAwareness).toHaveBeenCalled());
    const [[, clientId]] = setAwareness.mock.calls as [[string, number, unknown]];
    view.rerender(<EditorHostView pageId={OTHER_PAGE} services={services} />);
    await waitFor(() => expect(setAwareness).toHaveBeenCalledWith(PAGE, clientId, null));
    expect(setAwareness).not.toHaveBeenCalledWith(OTHER_PAGE, clientId, null);
    act(() => view.unmount());
  });
});
