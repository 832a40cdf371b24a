import * as Y from "yjs";
import { hasNoContent, isEditorDocEmpty } from "../editor/page-doc/docShape";
import { exportPageDoc, type PageExport } from "../editor/export/exportPageDoc";
import { bootstrapPageDoc } from "../editor/page-doc/newPageDoc";
import type { DerivedText } from "../editor/page-doc/derivedText";
import {
  DAILY_PARENT_ICON,
  DAILY_PARENT_TITLE,
  dailyTitle,
  findDailyNote,
  liveDailyParent,
  liveDailyTemplate,
  localDateKey,
  mergeDailyParents,
  readDailyMeta,
  setDailyParent,
} from "./dailyNotes";
import { markJustCreated } from "./justCreated";
import { DUPLICATE_ORIGIN, IMPORT_ORIGIN, TEMPLATE_ORIGIN } from "../sync/origins";
import { createPage as addPage, createPages, type NewPageInput } from "./pageCreation";
import {
  isCreatedHere,
  markCreatedHere,
  openFilled,
  derivePageDocText,
  seedPageDoc,
  withPageDoc,
  type PageDocService,
  type SeedFn,
} from "./pageDocs";
import { PageAlreadyDeletedError } from "./deleteForeverOutcome";
import { pagesMap } from "./document";
import { duplicatePage as addCopy, purgePage } from "./pageLifecycle";
import { readPages } from "./pages";
import { preparePageDoc, type PrepareResult } from "./preparePage";
import { reuseCandidate, sectionReuseCandidate } from "./reuseCandidate";
import { DEFAULT_SECTION_ID, readSections } from "./sections";
import { singleFlight } from "./singleFlight";
import type { DocStore } from "../sync/store/docStore";
import { createFromTemplate, templateCopyPlan } from "./templates";

/** How long creating a page waits for the first change pull. */
export const FIRST_PULL_WAIT_MS = 4000;
/** Import gives the screen a turn after this much work. */
export const IMPORT_YIELD_MS = 50;

/** One imported page as the import plan builds it. */
export interface ImportedPage extends NewPageInput {
  update: Uint8Array;
  derived: DerivedText;
}

/** What `importPages` imports: page count, a builder per index and the root page's id. */
export interface ImportPlan {
  pages: number;
  build: (index: number) => Promise<ImportedPage> | ImportedPage;
  rootId: string;
}

/** What the page operations work on. */
export interface PageOperationDeps {
  ws: Y.Doc;
  service: PageDocService;
  store: Pick<DocStore, "getMeta" | "setMeta">;
  sharedIds: () => ReadonlySet<string>;
  newId?: () => string;
  now?: () => Date;
  featureEnabled?: (key: string) => boolean;
  mediaUrl?: (kind: string, mediaId: string) => string | null;
}

/** A new change for a page document, built from its current full state. */
export type DocPatch = (update: Uint8Array) => Promise<PageChange | null> | PageChange | null;

/** A document change with the page's new text forms. */
export interface PageChange {
  update: Uint8Array;
  plainText: string;
  markdown: string;
}

/** Creates, copies, imports and prepares pages together with their documents. */
export function createPageOperations(deps: PageOperationDeps) {
  const { ws, service, store } = deps;
  const newId = deps.newId ?? (() => crypto.randomUUID());
  const now = deps.now ?? (() => new Date());

  const waitForPull = () => service.whenPulled(FIRST_PULL_WAIT_MS);
  const sectionIds = () => new Set(readSections(ws).map((section) => section.id));

  const createPage = async (
    parentId: string | null,
    title = "",
    noWait = false,
    sectionId?: string,
    seed: SeedFn = bootstrapPageDoc,
  ): Promise<string> => {
    if (!noWait) await waitForPull();
    const id = newId();
    await seedPageDoc(service, store, id, seed);
    markJustCreated(id, now().getTime());
    addPage(ws, { id, parentId, title, sectionId });
    return id;
  };

  const isBlank = async (pageId: string): Promise<boolean> =>
    withPageDoc(service, pageId, async (doc) => {
      if (isEditorDocEmpty(doc)) {
        if (await isCreatedHere(store, pageId)) return true;
        if ((await service.fetchDoc(pageId)) !== "ok" || isEditorDocEmpty(doc)) return false;
      }
      return hasNoContent(doc);
    });

  const newPageOnce = singleFlight(
    async (parentId: string | null, sectionId: string | undefined): Promise<string> => {
      await waitForPull();
      const pages = readPages(ws);
      const candidate =
        parentId === null
          ? sectionReuseCandidate(pages, sectionIds(), sectionId)
          : reuseCandidate(pages, parentId);
      if (candidate !== null && (await isBlank(candidate))) return candidate;
      return createPage(parentId, "", false, sectionId);
    },
    (parentId, sectionId) => `${parentId ?? ""}|${sectionId ?? ""}`,
  );
  const newPage = (
    parentId: string | null,
    section?: string | { sectionId?: string },
  ): Promise<string> =>
    newPageOnce(parentId, typeof section === "object" ? section.sectionId : section);

  const quickNote = singleFlight(
    async (): Promise<string> => {
      const candidate = sectionReuseCandidate(readPages(ws), sectionIds(), DEFAULT_SECTION_ID);
      if (candidate !== null && (await isCreatedHere(store, candidate))) {
        const blank = await withPageDoc(service, candidate, (doc) => hasNoContent(doc));
        if (blank) return candidate;
      }
      const id = await createPage(null, "", true, DEFAULT_SECTION_ID);
      await service.flush().catch(() => undefined);
      return id;
    },
    () => "quick-note",
  );

  const pageState = async (pageId: string): Promise<Uint8Array> => {
    const doc = await openFilled(service, pageId);
    try {
      return Y.encodeStateAsUpdate(doc);
    } finally {
      await service.release(pageId);
    }
  };

  const copyDocument = async (sourceId: string, id: string, origin: string): Promise<void> => {
    const update = await pageState(sourceId);
    await markCreatedHere(store, id);
    await withPageDoc(service, id, async (doc) => {
      if (update.length > 2) Y.applyUpdate(doc, update, origin);
      if (isEditorDocEmpty(doc)) bootstrapPageDoc(doc);
      await service.setDerived(id, await derivePageDocText(doc));
    });
  };

  const duplicatePage = async (pageId: string): Promise<string> => {
    const id = newId();
    await copyDocument(pageId, id, DUPLICATE_ORIGIN);
    markJustCreated(id, now().getTime());
    return addCopy(ws, pageId, { id });
  };

  const copyFromTemplate = async (
    templateId: string,
    parentId: string | null,
    sectionId: string | null,
    extra: { title?: string; dailyDate?: string; atStart?: boolean } = {},
  ): Promise<string> => {
    const plan = templateCopyPlan(readPages(ws), templateId, newId, parentId);
    if (plan.length === 0) throw new Error("The template is gone or the copy would be inside it");
    for (const copy of plan) await copyDocument(copy.sourceId, copy.id, TEMPLATE_ORIGIN);
    const time = now();
    markJustCreated(plan[0]?.id ?? "", time.getTime());
    return createFromTemplate(ws, plan, { parentId, sectionId, now: time, ...extra });
  };

  const newPageFromTemplate = async (
    templateId: string,
    parentId: string | null,
    sectionId: string | null,
  ): Promise<string> => {
    await waitForPull();
    return copyFromTemplate(templateId, parentId, sectionId);
  };

  const openDailyNote = singleFlight(
    async (): Promise<string> => {
      await waitForPull();
      mergeDailyParents(ws);
      const time = now();
      const dateKey = localDateKey(time);
      const pages = readPages(ws);
      const existing = findDailyNote(pages, dateKey);
      if (existing) return existing.id;
      let parentId = liveDailyParent(pages, readDailyMeta(ws));
      if (parentId === null) {
        parentId = newId();
        await seedPageDoc(service, store, parentId, bootstrapPageDoc);
        addPage(ws, {
          id: parentId,
          parentId: null,
          title: DAILY_PARENT_TITLE,
          icon: DAILY_PARENT_ICON,
          sectionId: DEFAULT_SECTION_ID,
        });
        setDailyParent(ws, parentId);
      }
      const title = dailyTitle(time);
      const templateId = liveDailyTemplate(readPages(ws), readDailyMeta(ws));
      if (templateId !== null && (deps.featureEnabled?.("templates") ?? false)) {
        return copyFromTemplate(templateId, parentId, null, {
          title,
          dailyDate: dateKey,
          atStart: true,
        });
      }
      const id = newId();
      await seedPageDoc(service, store, id, bootstrapPageDoc);
      markJustCreated(id, time.getTime());
      addPage(ws, { id, parentId, title, dailyDate: dateKey, atStart: true });
      return id;
    },
    () => "daily-note",
  );

  const importPages = async (
    plan: ImportPlan,
    progress: (done: number, total: number) => void = () => {},
  ): Promise<string> => {
    await waitForPull();
    const entries: NewPageInput[] = [];
    let pausedAt = performance.now();
    for (let index = 0; index < plan.pages; index++) {
      const page = await plan.build(index);
      await markCreatedHere(store, page.id);
      await withPageDoc(service, page.id, async (doc) => {
        Y.applyUpdate(doc, page.update, IMPORT_ORIGIN);
        await service.setDerived(page.id, page.derived);
      });
      entries.push({
        id: page.id,
        parentId: page.parentId,
        title: page.title,
        icon: page.icon,
        cover: page.cover,
        iconImage: page.iconImage,
        settings: page.settings,
      });
      progress(index + 1, plan.pages);
      if (performance.now() - pausedAt > IMPORT_YIELD_MS) {
        await new Promise((resolve) => setTimeout(resolve, 0));
        pausedAt = performance.now();
      }
    }
    markJustCreated(plan.rootId, now().getTime());
    createPages(ws, entries);
    return plan.rootId;
  };

  const patchPageDoc = async (pageId: string, patch: DocPatch): Promise<void> =>
    withPageDoc(service, pageId, async (doc) => {
      const change = await patch(Y.encodeStateAsUpdate(doc));
      if (!change) return;
      Y.applyUpdate(doc, change.update, IMPORT_ORIGIN);
      await service.setDerived(pageId, { plainText: change.plainText, markdown: change.markdown });
    });

  const readPageState = async (pageId: string): Promise<Uint8Array | null> => {
    const stored = await service.readState(pageId);
    if (stored) return stored;
    await service.fetchDoc(pageId).catch(() => "error");
    return service.readState(pageId);
  };

  const exportPage = async (pageId: string): Promise<PageExport> => {
    const doc = await openFilled(service, pageId);
    try {
      return await exportPageDoc(doc, { mediaUrl: deps.mediaUrl });
    } finally {
      await service.release(pageId);
    }
  };

  const deleteForever = async (pageId: string): Promise<void> => {
    if (!pagesMap(ws).has(pageId)) throw new PageAlreadyDeletedError(pageId);
    const ids = purgePage(ws, pageId);
    await service.purge(ids);
    await service.syncAll();
    await service.processPurges();
  };

  const preparePage = (pageId: string, doc: Y.Doc): Promise<PrepareResult> =>
    preparePageDoc(
      {
        service,
        isCreatedHere: (id) => isCreatedHere(store, id),
        inWorkspace: (id) =>
          readPages(ws).some((page) => page.id === id) || deps.sharedIds().has(id),
        seed: (_id, target, seed) => seed(target),
        seedFn: bootstrapPageDoc,
      },
      pageId,
      doc,
    );

  return {
    createPage,
    createSeededPage: (parentId: string | null, title: string, seed: SeedFn) =>
      createPage(parentId, title, false, undefined, seed),
    newPage,
    quickNote,
    duplicatePage,
    newPageFromTemplate,
    openDailyNote,
    importPages,
    patchPageDoc,
    pageState,
    readPageState,
    exportPage,
    deleteForever,
    preparePage,
  };
}

/** The page operations that create, copy, import and prepare page documents. */
export type PageOperations = ReturnType<typeof createPageOperations>;
