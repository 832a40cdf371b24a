import { useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from "react";
import { revalidateSession } from "../sync/session/pageAccount";
import { INITIAL_SYNC_STATUS } from "../sync/syncStatus";
import { Button } from "../ui/kit/Button";
import { Text } from "../ui/kit/Text";
import { buildWorkspaceSession, SessionAbandoned, type WorkspaceSession } from "./session";
import type { SessionEnv } from "./sessionServices";
import { registerSessionWiring } from "./sessionWiring";
import { IS_DESKTOP } from "../platform/desktop/flags";
import { editorServerOf } from "./editorServer";
import { versionServerOf } from "./versionServer";
import { notificationServerOf } from "./notificationServer";
import { WorkspaceContext, type WorkspaceContextValue } from "./workspaceContext";
import { createWorkspaceOperations, type OperationsEnv } from "./workspaceOperations";
import { createWorkspaceView } from "./workspaceView";

/** Makes the account steps and feature switches of a user's page operations. */
export type OperationsEnvOf = (
  userId: string,
  onRecents: (list: readonly string[]) => void,
) => OperationsEnv;

/** Props of the workspace provider; the layer that composes the app passes the services. */
export interface WorkspaceProviderProps {
  userId: string;
  email: string;
  fallback: ReactNode;
  children: ReactNode;
  env: SessionEnv;
  operationsEnv: OperationsEnvOf;
}

type Build =
  | { kind: "building" }
  | { kind: "ready"; session: WorkspaceSession }
  | { kind: "failed"; message: string };

function BuildFailed({ message, onRetry }: { message: string; onRetry: () => void }) {
  return (
    <div
      className="flex h-full w-full flex-col items-center justify-center gap-4 bg-background p-6"
      data-testid="workspace-error"
    >
      <Text className="text-lg font-semibold">Your pages could not be opened</Text>
      <Text variant="muted" className="max-w-sm text-center">
        {message}
      </Text>
      <Button onClick={onRetry} data-testid="workspace-retry">
        Try again
      </Button>
    </div>
  );
}

function failureMessage(error: unknown): string {
  const detail = error instanceof Error && error.message ? ` (${error.message})` : "";
  return `Pagewell could not open the notes stored on this device${detail}. Try again, or reload the page.`;
}

/** Builds the signed-in user's workspace session and offers it through `useWorkspace`. */
export function WorkspaceProvider({
  userId,
  email,
  fallback,
  children,
  env,
  operationsEnv,
}: WorkspaceProviderProps) {
  const [build, setBuild] = useState<Build>({ kind: "building" });
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    let wanted = true;
    let teardown: (() => Promise<void>) | null = null;
    setBuild({ kind: "building" });
    buildWorkspaceSession(userId, env, () => wanted).then(
      (built) => {
        teardown = built.teardown;
        setBuild({ kind: "ready", session: built.session });
      },
      (error: unknown) => {
        if (error instanceof SessionAbandoned || !wanted) return;
        console.warn("[sync] workspace build failed", error);
        setBuild({ kind: "failed", message: failureMessage(error) });
      },
    );
    return () => {
      wanted = false;
      void teardown?.();
    };
  }, [userId, env, attempt]);

  if (build.kind === "failed")
    return <BuildFailed message={build.message} onRetry={() => setAttempt((n) => n + 1)} />;
  if (build.kind === "building") return <>{fallback}</>;
  return (
    <ReadyWorkspace session={build.session} email={email} operationsEnv={operationsEnv}>
      {children}
    </ReadyWorkspace>
  );
}

function ReadyWorkspace({
  session,
  email,
  operationsEnv,
  children,
}: {
  session: WorkspaceSession;
  email: string;
  operationsEnv: OperationsEnvOf;
  children: ReactNode;
}) {
  const view = useMemo(() => createWorkspaceView(session.ws), [session]);
  useEffect(() => () => view.dispose(), [view]);
  const lists = useSyncExternalStore(view.subscribe, view.read);
  const status = useSyncExternalStore(
    (listener) => session.service.subscribe(listener),
    () => session.service.getStatus(),
    () => INITIAL_SYNC_STATUS,
  );
  const shared = useSyncExternalStore(
    (listener) => session.sharedPages.subscribe(listener),
    () => session.sharedPages.get(),
  );
  // A section can be shared while the shared pages stay the same.
  const sharedSections = useSyncExternalStore(
    (listener) => session.sharedPages.subscribe(listener),
    () => session.sharedPages.sections(),
  );
  const [recents, setRecents] = useState<readonly string[]>(session.recents);
  const operations = useMemo(
    () => createWorkspaceOperations(session, operationsEnv(session.userId, setRecents)),
    [session, operationsEnv],
  );

  useEffect(
    () =>
      registerSessionWiring(session, {
        window,
        document,
        browserOnline: () => navigator.onLine,
        revalidate: () => void revalidateSession(),
        pages: { read: () => view.read().allPages, subscribe: view.subscribe },
        setTimeout: (fn, ms) => setTimeout(fn, ms),
        clearTimeout: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
        saveOnBeforeUnload: !IS_DESKTOP,
      }),
    [session, view],
  );

  const editorServer = useMemo(() => editorServerOf(session.transport), [session]);
  const versionServer = useMemo(() => versionServerOf(session.transport), [session]);
  const notificationServer = useMemo(
    () => notificationServerOf(session.transport, session.service),
    [session],
  );

  const value = useMemo<WorkspaceContextValue>(
    () => ({
      ...operations,
      service: session.service,
      ws: session.ws,
      inbox: session.inbox,
      contentSearch: session.contentSearch,
      semantic: session.semantic,
      backlinks: session.backlinks,
      vectorSync: session.vectorSync,
      media: session.media,
      live: session.live,
      sharedPages: session.sharedPages,
      undo: session.undo,
      userId: session.userId,
      email,
      pages: lists.pages,
      tree: lists.tree,
      sections: lists.sections,
      sectionTrees: lists.sectionTrees,
      status,
      recents,
      shared,
      sharedSections,
      editorServer,
      versionServer,
      notificationServer,
    }),
    [
      operations,
      session,
      email,
      lists,
      status,
      recents,
      shared,
      sharedSections,
      editorServer,
      versionServer,
      notificationServer,
    ],
  );
  return <WorkspaceContext.Provider value={value}>{children}</WorkspaceContext.Provider>;
}
