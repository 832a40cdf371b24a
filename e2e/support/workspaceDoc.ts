import type { Page } from "playwright-core";
import * as Y from "yjs";
import { api } from "./pageApi.js";

// The sync answers are read deep inside; their shapes are the server tests' to check.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Answer = any;

/**
 * Sets fields of a page's entry in the server's copy of the signed-in user's workspace, as
 * another device would; the page picks the change up on its next pull.
 */
export async function setPageFields(
  page: Page,
  pageId: string,
  fields: Record<string, unknown>,
): Promise<void> {
  const userId = (await api<Answer>(page, "GET", "/api/auth/get-session")).body.user.id as string;
  const docId = `ws:${userId}`;
  const pulled = await api<Answer>(page, "POST", `/api/sync/${docId}`, {
    update: "AAA=",
    stateVector: "AA==",
  });
  if (pulled.status !== 200) throw new Error(`workspace pull answered ${pulled.status}`);
  const ws = new Y.Doc();
  Y.applyUpdate(ws, Buffer.from(pulled.body.update as string, "base64"));
  const before = Y.encodeStateVector(ws);
  const entry = ws.getMap("pages").get(pageId) as Y.Map<unknown> | undefined;
  if (!entry) throw new Error(`no page ${pageId} in the server's workspace`);
  for (const [key, value] of Object.entries(fields)) entry.set(key, value);
  const pushed = await api<Answer>(page, "POST", `/api/sync/${docId}`, {
    update: Buffer.from(Y.encodeStateAsUpdate(ws, before)).toString("base64"),
    stateVector: Buffer.from(Y.encodeStateVector(ws)).toString("base64"),
  });
  if (pushed.status !== 200) throw new Error(`workspace push answered ${pushed.status}`);
}
