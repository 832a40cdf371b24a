// @vitest-environment node
import { $createLinkNode } from "@lexical/link";
import { $createParagraphNode, $createTextNode, type LexicalNode } from "lexical";
import { expect, it } from "vitest";
import * as Y from "yjs";
import { exportWorkspace } from "../../backup/archive/exportWorkspace";
import type { ExportMediaAccess } from "../../backup/archive/exportMedia";
import { $createMediaNode } from "../../editor/nodes/MediaNode";
import { writeNewPageDoc } from "../../editor/page-doc/newPageDoc";
import { readPages } from "../../workspace/pages";
import { readSections } from "../../workspace/sections";
import { workspaceWith } from "../../workspace/testWorkspace";
import { planImport } from "./planImport";

const PLAN = "0a000000-0000-4000-8000-000000000001";
const STEP = "0a000000-0000-4000-8000-000000000002";
const OTHER = "0a000000-0000-4000-8000-000000000003";
const WORK = "1b000000-0000-4000-8000-000000000001";
const PHOTO = "2c000000-0000-4000-8000-000000000001";
const COVER = "2c000000-0000-4000-8000-000000000002";
const created = "2026-01-01T00:00:00.000Z";
const LIMITS = {
  maxBytes: 1 << 20,
  limits: { image: 1 << 20, video: 1 << 20, audio: 1 << 20, file: 1 << 20 },
};

function stateOf(build: () => LexicalNode[]): Uint8Array {
  const doc = new Y.Doc();
  writeNewPageDoc(doc, build);
  return Y.encodeStateAsUpdate(doc);
}

async function exported(includeMedia: boolean): Promise<Uint8Array> {
  const ws = workspaceWith(
    {
      [PLAN]: {
        title: "Plan",
        icon: "📘",
        sortKey: "a",
        createdAt: created,
        cover: { mediaId: COVER, offset: 30 },
        font: "serif",
        fullWidth: true,
      },
      [STEP]: { title: "Step one", parentId: PLAN, sortKey: "a", createdAt: created },
      [OTHER]: { title: "Page One", sectionId: WORK, sortKey: "a", createdAt: created },
    },
    { [WORK]: { name: "Work", sortKey: "b" } },
  );
  const states: Record<string, Uint8Array> = {
    [PLAN]: stateOf(() => [
      $createParagraphNode().append(
        $createTextNode("See "),
        $createLinkNode(`/p/${STEP}`).append($createTextNode("the step")),
        $createTextNode(" and "),
        $createLinkNode(`/p/${OTHER}`).append($createTextNode("the other")),
      ),
      $createMediaNode("image", { mediaId: PHOTO, caption: "A photo" }),
    ]),
    [STEP]: stateOf(() => [$createParagraphNode().append($createTextNode("Step text"))]),
    [OTHER]: stateOf(() => [$createParagraphNode().append($createTextNode("Other text"))]),
  };
  const bytes: Record<string, number[]> = { [PHOTO]: [1, 2, 3, 4], [COVER]: [9, 8] };
  const media: ExportMediaAccess = {
    async open(ids) {
      return new Map(
        ids.map((id) => [
          id,
          {
            filename: id === PHOTO ? "photo.png" : "",
            mime: id === PHOTO ? "image/png" : "image/jpeg",
            read: async function* () {
              yield Uint8Array.from(bytes[id] ?? []);
            },
          },
        ]),
      );
    },
  };
  const written: number[] = [];
  await exportWorkspace({
    pages: readPages(ws),
    sections: readSections(ws),
    workspace: { name: "Home", icon: null },
    format: "markdown",
    readPage: async (id) => states[id] ?? null,
    media: includeMedia ? media : null,
    sink: { write: async (chunk) => void written.push(...chunk) },
    appVersion: "1.0.0",
    pageUrl: (id) => `https://app.example/p/${id}`,
  });
  return Uint8Array.from(written);
}

it("restores an export: tree, titles, icons, settings, links, covers and media bytes", async () => {
  const plan = planImport([{ name: "Pagewell Export.zip", data: await exported(true) }], {
    media: LIMITS,
    now: new Date(2026, 0, 2),
  });
  const built = plan.pages.map((_, index) => plan.build(index));
  const byTitle = new Map(built.map((page) => [page.title, page]));
  const titleOf = (id: string | null) => built.find((page) => page.id === id)?.title ?? null;
  expect(built.map((page) => [page.title, titleOf(page.parentId)])).toEqual([
    ["Import 2026-01-02", null],
    ["Pages", "Import 2026-01-02"],
    ["Plan", "Pages"],
    ["Step one", "Plan"],
    ["Work", "Import 2026-01-02"],
    ["Page One", "Work"],
  ]);
  const planPage = byTitle.get("Plan");
  expect(planPage).toMatchObject({ icon: "📘", settings: { font: "serif", fullWidth: true } });
  const step = byTitle.get("Step one")?.id;
  const other = byTitle.get("Page One")?.id;
  expect(planPage?.derived.markdown).toContain(
    `See [the step](/p/${step}) and [the other](/p/${other})`,
  );
  expect(byTitle.get("Step one")?.derived.markdown).toBe("Step text");

  const { uploads } = plan.media();
  const photo = uploads.find((upload) => upload.filename === "photo.png");
  const cover = uploads.find(
    (upload) => upload.id === (planPage?.cover as { mediaId: string }).mediaId,
  );
  expect(planPage?.cover).toMatchObject({ offset: 30 });
  expect(planPage?.derived.markdown).toContain(`![A photo](media:image/${photo?.id} "photo.png")`);
  expect(Array.from(await (photo as NonNullable<typeof photo>).read())).toEqual([1, 2, 3, 4]);
  expect(Array.from(await (cover as NonNullable<typeof cover>).read())).toEqual([9, 8]);
  expect(plan.stats).toMatchObject({ uploads: 2, images: 0, files: 0 });
});

it("keeps media references of an export made without media", async () => {
  const plan = planImport([{ name: "backup.zip", data: await exported(false) }], { media: LIMITS });
  const planPage = plan.pages.findIndex((page) => page.title === "Plan");
  expect(plan.build(planPage).derived.markdown).toContain(`![A photo](media:image/${PHOTO})`);
  expect(plan.media().uploads).toEqual([]);
});
