/** Where "/new" puts a note: the inbox, a page, or by platform; the browser and desktop are the web platform. */
export function newGoesToInbox(to: string | null, platform: "web" | "ios" | "android"): boolean {
  if (to === "inbox") return true;
  if (to === "page") return false;
  return platform !== "web";
}

/** Waiting time of a share that hands the note over by itself. */
export const SHARED_WAIT_MS = 8000;
/** Shown when "/new" could not make its note. */
export const NEW_NOTE_FAILED = "Could not create a note. Try again.";

/** What the new-note route needs of the workspace and the inbox; the inbox's come with the inbox. */
export interface NewNoteOperations {
  quickNote(): Promise<string>;
  pasteToInbox?: () => Promise<string>;
  newInboxNote?: () => Promise<{ docId: string; itemId: string }>;
}

/** What the new-note route does to the screen. */
export interface NewNoteEffects {
  wait(ms: number): Promise<void>;
  replace(to: string): void;
  toast(message: string): void;
  /** False once the screen was left; a late result is then ignored. */
  stillShown(): boolean;
}

/** Runs "/new" once: waits for a share, pastes, or makes an inbox note or a quick note. */
export async function runNewNote(
  query: URLSearchParams,
  operations: NewNoteOperations,
  effects: NewNoteEffects,
): Promise<void> {
  const done = (to: string) => {
    if (effects.stillShown()) effects.replace(to);
  };
  if (query.get("shared") === "1") {
    await effects.wait(SHARED_WAIT_MS);
    return done("/");
  }
  try {
    const { pasteToInbox, newInboxNote } = operations;
    if (query.get("paste") === "1") {
      if (!pasteToInbox) throw new Error("No inbox to paste into");
      return done(await pasteToInbox());
    }
    if (newGoesToInbox(query.get("to"), "web")) {
      if (!newInboxNote) throw new Error("No inbox to add the note to");
      const { docId, itemId } = await newInboxNote();
      const target = new URLSearchParams({ doc: docId, item: itemId, focus: "1" });
      return done(`/inbox?${target.toString()}`);
    }
    return done(`/p/${await operations.quickNote()}`);
  } catch {
    if (!effects.stillShown()) return;
    effects.toast(NEW_NOTE_FAILED);
    effects.replace("/");
  }
}
