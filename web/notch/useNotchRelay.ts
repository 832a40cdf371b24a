import { useEffect, useRef } from "react";
import { getDevicePref, setDevicePref, useDevicePref } from "../settings/devicePrefs";
import { useTypedTablesMode } from "../settings/features/features";
import { pageSections } from "../workspace/pageSections";
import { readPages } from "../workspace/pages";
import { readSections } from "../workspace/sections";
import { useWorkspace } from "../workspace/workspaceContext";
import { startMainRelay, type MainRelay } from "./mainRelay";
import { NOTCH_WINDOW, windowPort } from "./notchEvents";

/** Relays the notch panel's pages from window "main" for as long as its desktop shell lives. */
export function useNotchRelay(): void {
  const workspace = useWorkspace();
  const typedTables = useTypedTablesMode();
  const config = useDevicePref("notchConfig");
  const notchPageId = useDevicePref("notchPageId");
  const latest = useRef({ workspace, typedTables });
  latest.current = { workspace, typedTables };
  const relay = useRef<MainRelay | null>(null);
  const { ws } = workspace;

  useEffect(() => {
    const use = () => latest.current.workspace;
    const started = startMainRelay({
      port: windowPort(NOTCH_WINDOW),
      pages: () => readPages(ws),
      sectionSort: (pageId) => {
        const sections = readSections(ws);
        const sectionId = pageSections(readPages(ws), new Set(sections.map((s) => s.id))).get(
          pageId,
        );
        return sections.find((section) => section.id === sectionId)?.sort ?? "manual";
      },
      service: {
        open: (id) => use().service.open(id),
        release: (id) => use().service.release(id),
        whenPulled: (ms) => use().service.whenPulled(ms),
        setDerived: (id, derived) => use().service.setDerived(id, derived),
      },
      preparePage: (id, doc) => use().preparePage(id, doc),
      createPage: (parentId, title, seed) =>
        use().createPage(parentId, title, true, undefined, seed),
      touchPage: (id) => use().touchPage(id),
      renamePage: (id, title) => use().renamePage(id, title),
      deleteForever: (id) => use().deleteForever(id),
      prefs: {
        notchPageId: () => getDevicePref("notchPageId"),
        setNotchPageId: (id) => setDevicePref("notchPageId", id),
        notchLastPageId: () => getDevicePref("notchLastPageId"),
        setNotchLastPageId: (id) => setDevicePref("notchLastPageId", id),
        config: () => getDevicePref("notchConfig"),
        typedTables: () => latest.current.typedTables ?? null,
      },
    });
    relay.current = started;
    return () => {
      relay.current = null;
      started.stop();
    };
  }, [ws]);

  useEffect(() => {
    relay.current?.refresh();
  }, [workspace.pages, workspace.sections, config, typedTables, notchPageId]);
}
