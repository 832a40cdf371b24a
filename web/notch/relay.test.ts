import * as Y from "yjs";
import { describe, expect, it } from "vitest";
import { fromBase64, toBase64 } from "../sync/base64";
import { createPage } from "../workspace/pageCreation";
import { readPages } from "../workspace/pages";
import { notchDocEmpty, seedNotchDoc } from "./notchDeck";
import { NOTCH_EVENTS } from "./notchEvents";
import { docText, relayRig, typeLine } from "./testRelay";

const slide = { kind: "slide", dir: 1, reduce: false } as const;

const docsSent = (rig: ReturnType<typeof relayRig>) =>
  rig.bus.log
    .filter((entry) => entry.event === NOTCH_EVENTS.doc)
    .map((entry) => entry.payload as Record<string, unknown>);

async function openedRig(children = 0) {
  const pages: Record<string, Record<string, unknown>> = {
    notch: { parentId: null, sortKey: "a", title: "Notch", createdAt: "2026-01-01T00:00:00Z" },
  };
  for (let i = 0; i < children; i++) {
    pages[`c${String(i).padStart(2, "0")}`] = {
      parentId: "notch",
      sortKey: String(i).padStart(3, "0"),
      title: `Note ${i}`,
      createdAt: "2026-01-02T00:00:00Z",
    };
  }
  const rig = relayRig({ pages });
  seedNotchDoc(rig.docOf("notch"));
  rig.notch.start();
  await rig.idle();
  return rig;
}

/** An untitled, empty child of the notch page that the relay did not make. */
function addBlankChild(rig: ReturnType<typeof relayRig>) {
  seedNotchDoc(rig.docOf("blank"));
  createPage(rig.ws, { id: "blank", parentId: "notch", title: "" });
}

describe("handshake", () => {
  it("says hello every second until main answers, then stops", async () => {
    const rig = relayRig();
    rig.bus.lose.filter = (to) => to === "main";
    rig.notch.start();
    rig.timers.advance(2500);
    const hellos = () => rig.bus.log.filter((entry) => entry.event === NOTCH_EVENTS.hello).length;
    expect(hellos()).toBe(3);
    rig.bus.lose.filter = () => false;
    rig.timers.advance(1000);
    await rig.idle();
    expect(rig.notch.getState().currentId).not.toBeNull();
    rig.timers.advance(5000);
    expect(hellos()).toBe(4);
  });

  it("makes a Notch page with one empty to-do when none exists, and shows it", async () => {
    const rig = relayRig({ pages: { other: { parentId: null, sortKey: "a", title: "Other" } } });
    rig.notch.start();
    await rig.idle();
    const notch = readPages(rig.ws).find((page) => page.title === "Notch");
    expect(notch?.parentId).toBeNull();
    expect(rig.prefs.notchPageId).toBe(notch?.id);
    const shown = rig.notch.getState().currentId ?? "";
    expect(shown).toBe(notch?.id);
    const relayed = rig.notch.docOf(shown);
    expect(
      relayed && notchDocEmpty(relayed) && !Y.equalSnapshots(Y.snapshot(relayed), Y.emptySnapshot),
    ).toBe(true);
  });

  it("sends only what the notch lacks when it asks again for the page it holds", async () => {
    const rig = await openedRig();
    rig.notch.hello(null);
    await rig.idle();
    const [first, again] = docsSent(rig);
    expect(Y.decodeUpdate(fromBase64(String(first?.update))).structs.length).toBeGreaterThan(0);
    expect(Y.decodeUpdate(fromBase64(String(again?.update))).structs).toEqual([]);
  });

  it("sends the whole page for a hello whose state vector does not decode, or lacks have", async () => {
    const rig = await openedRig(1);
    const whole = Y.encodeStateAsUpdate(rig.docOf("notch")).length;
    rig.bus.log.length = 0;
    for (const payload of [
      { pageId: "notch", stateVector: "%%%", want: null, have: {} },
      { pageId: "notch", stateVector: null, want: null },
    ]) {
      rig.bus.notch.send(NOTCH_EVENTS.hello, payload);
    }
    await rig.idle();
    const docs = docsSent(rig);
    const shown = docs.filter((doc) => doc.preload === false);
    expect(shown.map((doc) => fromBase64(String(doc.update)).length)).toEqual([whole, whole]);
    // Without have, the neighbour already sent goes again, in full.
    expect(docs.filter((doc) => doc.preload === true && doc.pageId === "c00")).toHaveLength(2);
  });
});

describe("edits", () => {
  it("carries typing both ways without echoes", async () => {
    const rig = await openedRig();
    const editor = rig.mountEditor("notch");
    typeLine(editor, "from the notch");
    rig.flushEditor("notch");
    await rig.idle();
    expect(docText(rig.docOf("notch"))).toContain("from the notch");
    expect(rig.bus.log.filter((entry) => entry.event === NOTCH_EVENTS.update)).toEqual([]);

    const edits = rig.bus.log.filter((entry) => entry.event === NOTCH_EVENTS.edit).length;
    typeLine(rig.docOf("notch"), "from main");
    await rig.idle();
    expect(docText(editor)).toContain("from main");
    expect(rig.bus.log.filter((entry) => entry.event === NOTCH_EVENTS.edit)).toHaveLength(edits);
  });

  it("sends back edits main missed when the next doc arrives", async () => {
    const rig = await openedRig();
    rig.mountEditor("notch");
    rig.bus.lose.filter = (to, event) => to === "main" && event === NOTCH_EVENTS.edit;
    const editor = rig.mountEditor("notch");
    typeLine(editor, "while main was busy");
    rig.flushEditor("notch");
    await rig.idle();
    expect(docText(rig.docOf("notch"))).not.toContain("busy");
    rig.bus.lose.filter = () => false;
    rig.notch.hello(null);
    await rig.idle();
    expect(docText(rig.docOf("notch"))).toContain("while main was busy");
  });

  it("drops an edit for a page main has not opened and logs one that fails", async () => {
    const rig = await openedRig();
    const stray = new Y.Doc();
    typeLine(stray, "stray");
    rig.bus.notch.send(NOTCH_EVENTS.edit, {
      pageId: "elsewhere",
      update: toBase64(Y.encodeStateAsUpdate(stray)),
    });
    rig.bus.notch.send(NOTCH_EVENTS.edit, {
      pageId: "notch",
      update: toBase64(new Uint8Array([9, 9, 9])),
    });
    await rig.idle();
    expect(rig.docs.get("elsewhere")).toBeUndefined();
    expect(rig.logs.map((entry) => entry[0])).toEqual(["[desktop] notch edit:"]);
  });
});

describe("deck and preloads", () => {
  it("holds 20 of a 30-page deck, nearest first, and releases what falls out", async () => {
    const rig = await openedRig(29);
    const preloads = docsSent(rig)
      .filter((doc) => doc.preload === true)
      .map((doc) => doc.pageId);
    expect(preloads).toEqual(
      Array.from({ length: 19 }, (_, i) => `c${String(i).padStart(2, "0")}`),
    );
    const open = () => [...rig.refs.values()].filter((count) => count > 0).length;
    expect(open()).toBe(20);

    rig.notch.flip("c00", slide);
    await rig.idle();
    rig.notch.flip("c01", slide);
    await rig.idle();
    expect(rig.notch.getState().currentId).toBe("c01");
    expect(open()).toBe(20);
    expect(rig.refs.get("c28") ?? 0).toBe(0);
  });

  it("flips ahead to a loaded neighbour and ignores docs it did not ask for", async () => {
    const rig = await openedRig(2);
    rig.notch.flip("c01", slide);
    expect(rig.notch.getState()).toMatchObject({ currentId: "c01", title: "Note 1", play: slide });
    await rig.idle();
    expect(rig.prefs.lastPageId).toBe("c01");
  });

  it("destroys only its own copies of pages that left the deck", async () => {
    const rig = await openedRig(2);
    const copy = rig.notch.docOf("c01");
    rig.bus.main.send(NOTCH_EVENTS.deck, {
      notchId: "notch",
      pages: [
        { id: "notch", title: "Notch" },
        { id: "ghost", title: "?" },
      ],
      config: null,
      typedTables: "off",
    });
    await rig.idle();
    expect(rig.notch.docOf("c01")).toBeNull();
    expect(copy?.isDestroyed).toBe(true);
    expect(rig.notch.getState().loaded.has("c01")).toBe(false);
    expect(rig.docOf("c01").isDestroyed).toBe(false);
    expect(rig.deleted).toEqual([]);
  });
});

describe("new notes", () => {
  it("handles new and hello one at a time, in arrival order", async () => {
    const rig = await openedRig(1);
    rig.bus.log.length = 0;
    rig.notch.newNote(slide);
    rig.notch.hello("c00");
    await rig.idle();
    const shown = docsSent(rig).filter((doc) => doc.preload === false);
    expect(shown.map((doc) => [doc.pageId, doc.focus])).toEqual([
      ["made-1", true],
      ["c00", false],
    ]);
  });

  it("deletes a made note left empty on closing or flipping, and keeps one with text or a title", async () => {
    const rig = await openedRig();
    rig.notch.newNote(slide);
    await rig.idle();
    expect(rig.notch.getState().currentId).toBe("made-1");
    rig.notch.hidden();
    await rig.idle();
    expect(rig.deleted).toEqual(["made-1"]);
    expect(rig.notch.getState().currentId).toBe("notch");

    rig.notch.newNote(slide);
    await rig.idle();
    rig.notch.flip("notch", { kind: "slide", dir: -1, reduce: false });
    await rig.idle();
    expect(rig.deleted).toEqual(["made-1", "made-2"]);

    rig.notch.newNote(slide);
    await rig.idle();
    const editor = rig.mountEditor("made-3");
    typeLine(editor, "keep me");
    rig.flushEditor("made-3");
    await rig.idle();
    rig.notch.hidden();
    await rig.idle();
    expect(rig.deleted).toEqual(["made-1", "made-2"]);
  });

  it("reuses an empty untitled child instead of making another", async () => {
    const rig = await openedRig();
    addBlankChild(rig);
    rig.notch.newNote(slide);
    await rig.idle();
    expect(rig.notch.getState().currentId).toBe("blank");
    expect(
      readPages(rig.ws)
        .map((page) => page.id)
        .sort(),
    ).toEqual(["blank", "notch"]);
  });

  it("neither reuses nor deletes a child whose document could not be fetched", async () => {
    const rig = await openedRig();
    createPage(rig.ws, { id: "remote", parentId: "notch", title: "" });
    rig.unfetched.add("remote");
    rig.notch.newNote(slide);
    await rig.idle();
    expect(rig.notch.getState().currentId).toBe("made-1");
    rig.notch.hidden();
    await rig.idle();
    expect(rig.deleted).toEqual(["made-1"]);
    expect(readPages(rig.ws).some((page) => page.id === "remote")).toBe(true);
  });

  it("never deletes a page it did not make, nor the notch page", async () => {
    const rig = await openedRig();
    // An untitled, empty child made elsewhere.
    rig.docOf("blank");
    seedNotchDoc(rig.docOf("blank"));
    const stored = rig.ws.getMap("pages");
    rig.ws.transact(() => {
      stored.set(
        "blank",
        new Y.Map<unknown>(
          Object.entries({
            parentId: "notch",
            sortKey: "b",
            title: "",
            createdAt: "2026-01-03T00:00:00Z",
          }),
        ),
      );
    });
    rig.main.refresh();
    await rig.idle();
    rig.notch.flip("blank", slide);
    await rig.idle();
    rig.notch.hidden();
    rig.notch.flip("notch", slide);
    await rig.idle();
    rig.notch.hidden();
    await rig.idle();
    expect(rig.deleted).toEqual([]);
    expect(
      readPages(rig.ws)
        .map((page) => page.id)
        .sort(),
    ).toEqual(["blank", "notch"]);
  });
});

describe("what the user typed is never lost to a discard", () => {
  it("keeps a title typed just before Escape closes the panel", async () => {
    const rig = await openedRig();
    rig.notch.newNote(slide);
    await rig.idle();
    rig.notch.setTitleFocused(true);
    rig.notch.typeTitle("Groceries");
    rig.timers.advance(50);
    rig.notch.hidden();
    await rig.idle();
    expect(rig.deleted).toEqual([]);
    expect(readPages(rig.ws).find((page) => page.id === "made-1")?.title).toBe("Groceries");
  });

  it("keeps a line typed just before New note", async () => {
    const rig = await openedRig();
    rig.notch.newNote(slide);
    await rig.idle();
    const editor = rig.mountEditor("made-1");
    typeLine(editor, "call the plumber");
    rig.timers.advance(20);
    rig.notch.newNote(slide);
    await rig.idle();
    expect(rig.deleted).toEqual([]);
    expect(docText(rig.docOf("made-1"))).toContain("call the plumber");
    expect(rig.notch.getState().currentId).toBe("made-2");
  });
});
