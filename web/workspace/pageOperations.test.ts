// @vitest-environment node
import { afterEach, describe, expect, it } from "vitest";
import { $createParagraphNode, $createTextNode, $getRoot } from "lexical";
import * as Y from "yjs";
import { attachSharedDoc } from "../editor/page-doc/attachSharedDoc";
import { createPgwHeadlessEditor } from "../editor/page-doc/headlessEditor";
import { hasNoContent, isEditorDocEmpty, pageRoot } from "../editor/page-doc/docShape";
import { bootstrapPageDoc } from "../editor/page-doc/newPageDoc";
import { SyncService } from "../sync/syncService";
import { FakeSyncServer } from "../sync/testSupport/fakeSyncServer";
import { MemoryDocStore } from "../sync/testSupport/memoryDocStore";
import { readDailyMeta } from "./dailyNotes";
import { createPage as addEntry } from "./pageCreation";
import { markCreatedHere } from "./pageDocs";
import { deletePage } from "./pageLifecycle";
import { createPageOperations } from "./pageOperations";
import { readPages } from "./pages";
import { setPageTemplate } from "./templates";

const services: SyncService[] = [];
afterEach(async () => {
  await Promise.all(services.splice(0).map((service) => service.close()));
});

async function device(
  server = new FakeSyncServer(),
  options: { now?: () => Date; templates?: boolean } = {},
) {
  const store = new MemoryDocStore();
  const service = new SyncService({ store, transport: server.transport() });
  services.push(service);
  await service.start();
  const ws = new Y.Doc();
  const ops = createPageOperations({
    ws,
    service,
    store: {
      getMeta: (key) => store.getMeta(key),
      setMeta: (key, value) => store.setMeta(key, value),
    },
    sharedIds: () => new Set(),
    now: options.now,
    featureEnabled: (key) => key === "templates" && (options.templates ?? false),
  });
  return { store, service, ws, ops, server };
}

const titleOf = (ws: Y.Doc, id: string) => readPages(ws).find((p) => p.id === id)?.title;

/** Writes a paragraph into a page document the way the editor does. */
async function writeText(service: SyncService, id: string, text: string) {
  const doc = await service.open(id);
  const editor = createPgwHeadlessEditor();
  const handle = attachSharedDoc(editor, doc, id);
  editor.update(() => $getRoot().append($createParagraphNode().append($createTextNode(text))), {
    discrete: true,
  });
  handle.dispose();
  await service.release(id);
}

describe("creating pages", () => {
  it("stores a seeded document before the entry appears", async () => {
    const { ws, ops, service } = await device();
    const stateWhenShown: Promise<Uint8Array | null>[] = [];
    ws.getMap("pages").observe((event) => {
      for (const key of event.keysChanged) stateWhenShown.push(service.readState(key));
    });
    const id = await ops.createPage(null, "Plans");
    const [state] = await Promise.all(stateWhenShown);
    expect(state?.length).toBeGreaterThan(2);
    expect(titleOf(ws, id)).toBe("Plans");
  });

  it("gives two quick newPage calls the same page, and reuses that blank page afterwards", async () => {
    const { ws, ops } = await device();
    const [a, b] = await Promise.all([ops.newPage(null), ops.newPage(null, {})]);
    expect(a).toBe(b);
    expect(await ops.newPage(null)).toBe(a);
    expect(readPages(ws)).toHaveLength(1);
  });

  it("does not reuse a blank page from another device while offline", async () => {
    const { ws, ops, service } = await device();
    addEntry(ws, { id: "elsewhere", parentId: null });
    service.setOnline(false);
    const id = await ops.newPage(null);
    expect(id).not.toBe("elsewhere");
  });

  it("quickNote reuses only a blank page created on this device", async () => {
    const { ws, ops } = await device();
    addEntry(ws, { id: "foreign", parentId: null });
    const first = await ops.quickNote();
    expect(first).not.toBe("foreign");
    expect(await ops.quickNote()).toBe(first);
    expect(readPages(ws)).toHaveLength(2);
  });
});

describe("copies", () => {
  it("seeds the copy of a page that is empty here and on the server", async () => {
    const { ws, ops, service } = await device();
    addEntry(ws, { id: "src", parentId: null, title: "Notes" });
    const copy = await ops.duplicatePage("src");
    expect(titleOf(ws, copy)).toBe("Notes (copy)");
    const doc = await service.open(copy);
    expect(isEditorDocEmpty(doc)).toBe(false);
    expect(hasNoContent(doc)).toBe(true);
  });

  it("copies the source document's content", async () => {
    const { ws, ops, service } = await device();
    addEntry(ws, { id: "src", parentId: null, title: "Notes" });
    await writeText(service, "src", "hello");
    const copy = await ops.duplicatePage("src");
    const doc = await service.open(copy);
    expect(pageRoot(doc).toString()).toContain("hello");
  });

  it("exports a page fetched or stored here in every form", async () => {
    const { ws, ops, service } = await device();
    addEntry(ws, { id: "src", parentId: null, title: "Notes" });
    await writeText(service, "src", "hello world");
    const exported = await ops.exportPage("src");
    expect([exported.markdown.trim(), exported.words]).toEqual(["hello world", 2]);
    expect(exported.html).toContain("hello world");
  });

  it("refuses a template copy into the template itself", async () => {
    const { ws, ops } = await device();
    addEntry(ws, { id: "tpl", parentId: null, title: "Template" });
    setPageTemplate(ws, "tpl", true);
    await expect(ops.newPageFromTemplate("tpl", "tpl", null)).rejects.toThrow(
      "The template is gone or the copy would be inside it",
    );
  });
});

describe("openDailyNote", () => {
  it("returns one note per day and puts the next day's note above", async () => {
    let now = new Date(2026, 11, 15, 9);
    const { ws, ops } = await device(undefined, { now: () => now });
    const [a, b] = await Promise.all([ops.openDailyNote(), ops.openDailyNote()]);
    expect(a).toBe(b);
    expect(await ops.openDailyNote()).toBe(a);
    const parent = readDailyMeta(ws).parentId;
    expect(titleOf(ws, parent ?? "")).toBe("Daily notes");
    expect(titleOf(ws, a)).toBe("Tue, 15 Dec 2026");
    now = new Date(2026, 11, 16, 9);
    const next = await ops.openDailyNote();
    const children = readPages(ws)
      .filter((p) => p.parentId === parent)
      .sort((x, y) => (x.sortKey < y.sortKey ? -1 : 1));
    expect(children.map((p) => p.id)).toEqual([next, a]);
  });

  it("creates a new parent when the old one is in the trash", async () => {
    const { ws, ops } = await device(undefined, { now: () => new Date(2026, 11, 15, 9) });
    await ops.openDailyNote();
    const old = readDailyMeta(ws).parentId ?? "";
    deletePage(ws, old);
    await ops.openDailyNote();
    expect(readDailyMeta(ws).parentId).not.toBe(old);
  });

  it("copies the daily template when templates are on", async () => {
    const { ws, ops, service } = await device(undefined, {
      now: () => new Date(2026, 11, 15, 9),
      templates: true,
    });
    addEntry(ws, { id: "tpl", parentId: null, title: "Day" });
    await writeText(service, "tpl", "Agenda");
    setPageTemplate(ws, "tpl", true);
    ws.getMap("meta").set("dailyTemplateId", "tpl");
    const id = await ops.openDailyNote();
    expect(titleOf(ws, id)).toBe("Tue, 15 Dec 2026");
    expect(readPages(ws).find((p) => p.id === id)?.dailyDate).toBe("2026-12-15");
    expect(pageRoot(await service.open(id)).toString()).toContain("Agenda");
  });
});

describe("trash and documents", () => {
  it("deletes a page and its sub-pages for ever, on the server too", async () => {
    const { ws, ops, service, server } = await device();
    const top = await ops.createPage(null, "Top");
    const child = await ops.createPage(top, "Child");
    await service.syncAll();
    await service.syncDoc(top);
    await service.syncDoc(child);
    await ops.deleteForever(top);
    expect(readPages(ws)).toEqual([]);
    expect([server.deleted.has(top), server.deleted.has(child)]).toEqual([true, true]);
  });

  it.each([
    ["waiting", "a page of the workspace while offline", true],
    ["offline", "a page in neither the workspace nor the shared pages", false],
  ])("gives %s for %s", async (expected, _name, inWorkspace) => {
    const { ws, ops, service } = await device();
    if (inWorkspace) addEntry(ws, { id: "p", parentId: null });
    service.setOnline(false);
    const doc = await service.open("p");
    expect(await ops.preparePage("p", doc)).toBe(expected);
  });

  it("seeds a page created here instead of fetching it", async () => {
    const { ws, ops, service, store } = await device();
    addEntry(ws, { id: "p", parentId: null });
    await markCreatedHere(store, "p");
    service.setOnline(false);
    const doc = await service.open("p");
    expect(await ops.preparePage("p", doc)).toBe("ready");
    expect(hasNoContent(doc) && !isEditorDocEmpty(doc)).toBe(true);
  });

  it("reports a page another device made, fetched but still empty, as waiting", async () => {
    const { ws, ops, service } = await device();
    addEntry(ws, { id: "p", parentId: null });
    const doc = await service.open("p");
    expect(await ops.preparePage("p", doc)).toBe("waiting");
    bootstrapPageDoc(doc);
    expect(await ops.preparePage("p", doc)).toBe("ready");
  });
});
