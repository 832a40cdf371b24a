/** Ink strokes as stored in the page document's "ink" map. */
import * as Y from "yjs";
import { decodePoints, encodePoints, type InkPoint } from "./inkPoints";

/** The top-level map of a page document that holds its strokes, keyed by stroke id. */
export const INK_MAP = "ink";
export const MIN_STROKE_WIDTH = 1;
export const MAX_STROKE_WIDTH = 64;
export const INK_COLORS = ["ink", "blue", "red", "green", "yellow"] as const;

export type InkColor = (typeof INK_COLORS)[number];
export type InkTool = "pen" | "highlighter";

/** A stroke as the ink view draws it; points are relative to its anchor block's corner. */
export interface InkStroke {
  id: string;
  tool: InkTool;
  color: InkColor;
  width: number;
  points: InkPoint[];
  /** The encoded relative position of the block the stroke was drawn over. */
  anchor: Uint8Array;
  /** The anchor block's text fingerprint when the stroke was drawn. */
  fingerprint: string;
  blockIndex: number;
  author: string;
  createdAt: number;
}

/** The stored form of a stroke. */
export interface StrokeRecord {
  k: "p" | "h";
  c: string;
  w: number;
  p: Uint8Array;
  a: Uint8Array;
  f: string;
  i: number;
  u: string;
  t: number;
}

const clampWidth = (width: number) =>
  Math.min(MAX_STROKE_WIDTH, Math.max(MIN_STROKE_WIDTH, Math.round(width)));
const finiteOr0 = (value: unknown) =>
  typeof value === "number" && Number.isFinite(value) ? value : 0;
const textOrEmpty = (value: unknown) => (typeof value === "string" ? value : "");

export const isInkColor = (value: unknown): value is InkColor =>
  (INK_COLORS as readonly unknown[]).includes(value);

/** The record to store for a stroke. */
export function encodeStroke(stroke: Omit<InkStroke, "id">): StrokeRecord {
  return {
    k: stroke.tool === "highlighter" ? "h" : "p",
    c: stroke.color,
    w: clampWidth(stroke.width),
    p: encodePoints(stroke.points),
    a: stroke.anchor,
    f: stroke.fingerprint,
    i: Math.max(0, Math.round(stroke.blockIndex)),
    u: stroke.author,
    t: Math.round(stroke.createdAt),
  };
}

/** The stroke of a stored value, or null when the value is not a drawable stroke. */
export function decodeStroke(id: string, value: unknown): InkStroke | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const record = value as Record<string, unknown>;
  if (record.k !== "p" && record.k !== "h") return null;
  if (!(record.p instanceof Uint8Array) || !(record.a instanceof Uint8Array)) return null;
  if (typeof record.w !== "number" || !Number.isFinite(record.w)) return null;
  const points = decodePoints(record.p);
  if (!points || points.length === 0) return null;
  return {
    id,
    tool: record.k === "h" ? "highlighter" : "pen",
    color: isInkColor(record.c) ? record.c : "ink",
    width: clampWidth(record.w),
    points,
    anchor: record.a,
    fingerprint: textOrEmpty(record.f),
    blockIndex: finiteOr0(record.i),
    author: textOrEmpty(record.u),
    createdAt: finiteOr0(record.t),
  };
}

/** The valid strokes, oldest first; strokes made at one time are ordered by id. */
export function readStrokes(ink: Y.Map<unknown>): InkStroke[] {
  const strokes: InkStroke[] = [];
  ink.forEach((value, id) => {
    const stroke = decodeStroke(id, value);
    if (stroke) strokes.push(stroke);
  });
  return strokes.sort(
    (a, b) => a.createdAt - b.createdAt || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0),
  );
}

/** The page document's ink map. */
export function inkMap(doc: Y.Doc): Y.Map<unknown> {
  return doc.getMap(INK_MAP);
}

/** Whether the page has a stroke, without adding an empty ink map to a page that has none. */
export function pageHasInk(doc: Y.Doc): boolean {
  return doc.share.has(INK_MAP) && inkMap(doc).size > 0;
}

/** A fresh stroke id: 64 random bits as two base-36 numbers. */
export function newStrokeId(): string {
  const words = crypto.getRandomValues(new Uint32Array(2));
  return `${(words[0] ?? 0).toString(36)}${(words[1] ?? 0).toString(36)}`;
}

/** A short fingerprint of a text (FNV-1a over its UTF-16 units), empty for an empty text. */
export function textFingerprint(text: string): string {
  if (text === "") return "";
  let hash = 2166136261;
  for (let index = 0; index < text.length; index++) {
    hash ^= text.charCodeAt(index);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash.toString(36);
}

/** A block's fingerprint is its text's. */
export const blockFingerprint = textFingerprint;
