import crypto from "node:crypto";
import * as Y from "yjs";
import { expect } from "vitest";
import { doc, para } from "../../web/page/versions/diffFixtures.js";
import { changeToContent } from "../src/versions/pageContent.js";
import type { signedInUser } from "./client.js";
import { SyncedDoc } from "./syncClient.js";

export type Person = Awaited<ReturnType<typeof signedInUser>>;

export async function handleOf(person: Person): Promise<string> {
  return (await person.client.request("GET", "/api/account/handle")).body.handle as string;
}

/** Changes the person's workspace document and stores the change. */
export async function editWorkspace(person: Person, edit: (ws: Y.Doc) => void): Promise<void> {
  const ws = new SyncedDoc(person.client, `ws:${person.userId}`);
  await ws.sync();
  ws.doc.transact(() => edit(ws.doc));
  expect((await ws.sync()).status).toBe(200);
}

/**
 * Pages in the person's workspace (each with one paragraph), parents named by index; a
 * top-level page may name its section.
 */
export async function pagesOf(
  person: Person,
  specs: { title: string; text: string; parent?: number; section?: string }[],
): Promise<string[]> {
  const ids = specs.map(() => crypto.randomUUID());
  await editWorkspace(person, (ws) => {
    const pages = ws.getMap<Y.Map<unknown>>("pages");
    specs.forEach((spec, i) => {
      const entry = new Y.Map<unknown>();
      pages.set(ids[i]!, entry);
      entry.set("title", spec.title);
      entry.set("parentId", spec.parent === undefined ? null : ids[spec.parent]!);
      entry.set("sortKey", `a${i}`);
      if (spec.section) entry.set("sectionId", spec.section);
    });
  });
  for (const [i, spec] of specs.entries()) {
    const page = new SyncedDoc(person.client, ids[i]!);
    Y.applyUpdate(page.doc, changeToContent(new Uint8Array([0, 0]), doc(para(spec.text)))!);
    expect((await page.sync()).status).toBe(200);
  }
  return ids;
}

export async function syncStatus(person: Person, pageId: string): Promise<number> {
  return (await new SyncedDoc(person.client, pageId).sync()).status;
}
