import {
  useLayoutEffect,
  useRef,
  useSyncExternalStore,
  type CSSProperties,
  type HTMLAttributes,
  type ReactNode,
} from "react";

/** What a bottom sheet registers with its host. */
export interface SheetProps {
  /** A sheet still leaving is dropped at once when a new sheet of the same name arrives. */
  name?: string;
  host?: string;
  onClose?: () => void;
  testID?: string;
  backdropTestID?: string;
  backdropLabel?: string;
  blur?: number;
  panelProps?: HTMLAttributes<HTMLDivElement> & Record<`data-${string}`, string>;
  panelStyle?: CSSProperties;
  panelClassName?: string;
  children?: ReactNode;
  animate?: boolean;
}

/** One registered sheet. */
export interface SheetEntry {
  id: number;
  props: SheetProps;
  leaving: boolean;
}

/** A leaving sheet whose closing animation never reports its end is removed after this long. */
export const SHEET_LEAVE_SAFETY_MS = 600;

let entries: readonly SheetEntry[] = [];
let nextId = 1;
const listeners = new Set<() => void>();

function publish(next: readonly SheetEntry[]): void {
  entries = next;
  for (const listener of [...listeners]) listener();
}

/** A fresh sheet id. */
export function newSheetId(): number {
  return nextId++;
}

/** Adds a sheet, or updates and revives one already registered under the id. */
export function putSheet(id: number, props: SheetProps): void {
  const existing = entries.find((entry) => entry.id === id);
  if (existing) {
    if (existing.props === props && !existing.leaving) return;
    publish(entries.map((entry) => (entry.id === id ? { id, props, leaving: false } : entry)));
    return;
  }
  const kept = entries.filter(
    (entry) => !(entry.leaving && props.name !== undefined && entry.props.name === props.name),
  );
  publish([...kept, { id, props, leaving: false }]);
}

/** Removes a sheet at once. */
export function removeSheet(id: number): void {
  if (entries.some((entry) => entry.id === id)) publish(entries.filter((entry) => entry.id !== id));
}

/** Starts a sheet's closing; it goes when its animation ends, or after the safety delay. */
export function leaveSheet(id: number): void {
  const entry = entries.find((candidate) => candidate.id === id);
  if (!entry) return;
  if (entry.props.animate === false) {
    removeSheet(id);
    return;
  }
  publish(
    entries.map((candidate) => (candidate.id === id ? { ...candidate, leaving: true } : candidate)),
  );
  setTimeout(() => {
    if (entries.find((candidate) => candidate.id === id)?.leaving) removeSheet(id);
  }, SHEET_LEAVE_SAFETY_MS);
}

/** The id of the sheet on top: the last one not leaving. */
export function topSheetId(): number | null {
  for (let i = entries.length - 1; i >= 0; i--)
    if (!(entries[i] as SheetEntry).leaving) return (entries[i] as SheetEntry).id;
  return null;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** The sheets of one host, in order. */
export function useSheetEntries(host: string): SheetEntry[] {
  const all = useSyncExternalStore(
    subscribe,
    () => entries,
    () => entries,
  );
  return all.filter((entry) => (entry.props.host ?? "app") === host);
}

/** Registers the caller's sheet before paint on every render, and starts its leaving on unmount. */
export function useSheetSource(props: SheetProps): void {
  const id = useRef<number | null>(null);
  if (id.current === null) id.current = newSheetId();
  useLayoutEffect(() => {
    putSheet(id.current as number, props);
  });
  useLayoutEffect(() => () => leaveSheet(id.current as number), []);
}
