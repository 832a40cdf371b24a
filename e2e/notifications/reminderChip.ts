import type { Page } from "playwright-core";
import * as Y from "yjs";
import { changeToContent } from "../../server/src/versions/pageContent.js";
import { api } from "../support/pageApi.js";

const text = (value: string, extra: object = {}) => ({
  type: "text",
  text: value,
  format: 0,
  style: "",
  mode: "normal",
  detail: 0,
  version: 1,
  ...extra,
});

/**
 * Writes a to-do carrying a reminder chip into a stored page, as another device of the same
 * person would, and answers when the server has it.
 */
export async function writeReminderTodo(
  page: Page,
  pageId: string,
  words: string,
  chip: { id: string; at: string; by: string; label: string },
): Promise<void> {
  const answer = await api(page, "POST", `/api/sync/${pageId}`, {
    update: "AAA=",
    stateVector: "AA==",
  });
  const doc = new Y.Doc();
  Y.applyUpdate(doc, Buffer.from(answer.body!.update as string, "base64"));
  const block = {
    type: "list",
    listType: "check",
    start: 1,
    tag: "ul",
    direction: null,
    format: "",
    indent: 0,
    version: 1,
    children: [
      {
        type: "listitem",
        value: 1,
        checked: false,
        direction: null,
        format: "",
        indent: 0,
        version: 1,
        children: [
          text(`${words} `),
          text(chip.label, {
            mode: "token",
            $: { pgwReminder: { id: chip.id, at: chip.at, by: chip.by } },
          }),
        ],
      },
    ],
  };
  const root = {
    type: "root",
    direction: null,
    format: "",
    indent: 0,
    version: 1,
    children: [block],
  };
  const change = changeToContent(Y.encodeStateAsUpdate(doc), { root });
  const sent = await api(page, "POST", `/api/sync/${pageId}`, {
    update: Buffer.from(change!).toString("base64"),
    stateVector: Buffer.from(Y.encodeStateVector(doc)).toString("base64"),
  });
  if (sent.status !== 200) throw new Error(`sync answered ${sent.status}`);
}
