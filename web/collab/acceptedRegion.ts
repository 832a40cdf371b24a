import * as Y from "yjs";
import type { AcceptedMark } from "./acceptedMarks";
import { parseRelative } from "./anchors";
import type { Anchor } from "./suggestionDraft";

/** A stretch of one text type of the page, by index, ends included. */
interface Span {
  type: Y.AbstractType<unknown>;
  from: number;
  to: number;
}

/** The index of an item in its parent, counting what the parent shows. */
function indexOf(item: Y.Item): number {
  const parent = item.parent as Y.AbstractType<unknown>;
  let index = 0;
  for (let at = parent._start; at !== null && at !== item; at = at.right)
    if (!at.deleted && at.countable) index += at.length;
  return index;
}

function absolute(
  page: Y.Doc,
  json: unknown,
): { type: Y.AbstractType<unknown>; index: number } | null {
  const relative = parseRelative(json);
  return relative ? Y.createAbsolutePositionFromRelativePosition(relative, page) : null;
}

/**
 * Where an accepted suggestion stands in the page: the text its acceptance wrote, and the place
 * its last known anchor points at (all a deletion leaves).
 */
export function acceptedSpans(page: Y.Doc, mark: AcceptedMark, anchor: unknown): Span[] {
  const spans: Span[] = [];
  for (const run of mark.items) {
    const end = run.clock + run.length;
    const structs = page.store.clients.get(run.client) ?? [];
    for (
      let i = run.length > 0 ? Y.findIndexSS(structs, run.clock) : structs.length;
      i < structs.length;
      i++
    ) {
      const struct = structs[i]!;
      if (struct.id.clock >= end) break;
      if (!(struct instanceof Y.Item) || struct.deleted || !struct.countable) continue;
      const start = indexOf(struct) + Math.max(0, run.clock - struct.id.clock);
      const length =
        Math.min(struct.id.clock + struct.length, end) - Math.max(struct.id.clock, run.clock);
      spans.push({
        type: struct.parent as Y.AbstractType<unknown>,
        from: start,
        to: start + length,
      });
    }
  }
  const { start, end } = (anchor ?? {}) as { start?: unknown; end?: unknown };
  for (const json of [start, end]) {
    const at = json === undefined ? null : absolute(page, json);
    if (at) spans.push({ type: at.type, from: at.index, to: at.index });
  }
  return spans;
}

/** Whether a change anchored in the page covers or borders one of the spans. */
export function touchesSpans(page: Y.Doc, anchor: Anchor, spans: readonly Span[]): boolean {
  const a = absolute(page, anchor.start);
  const b = absolute(page, anchor.end);
  if (!a || !b) return false;
  return spans.some((span) => {
    const startsBefore = a.type !== span.type || a.index <= span.to;
    const endsAfter = b.type !== span.type || b.index >= span.from;
    return (a.type === span.type || b.type === span.type) && startsBefore && endsAfter;
  });
}
