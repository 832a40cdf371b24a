import type { Binding } from "@lexical/yjs";
import { $getSelection, $isRangeSelection } from "lexical";
import type { PointType } from "lexical";
import * as Y from "yjs";
import { $relativePositionOf, $resolveAnchor, $selectPoints, parseRelative } from "./anchors";

/**
 * A place in a fork told so that the next fork of the same page finds it: a position in the
 * page's own text (which every fork of it holds), and how many characters of the author's own
 * writing, replayed into the next fork, stand between that position and the place.
 */
interface ForkPlace {
  position: unknown;
  ahead: number;
}

/** A selection a new fork of the page can take on from the fork before it. */
export interface TextSelection {
  anchor: ForkPlace;
  focus: ForkPlace;
}

/** Whether the item that holds a character is the page's (not written in this fork). */
const inPage = (page: Y.Doc, id: Y.ID) => id.clock < Y.getState(page.store, id.client);

/** For each position of a text type, whether its character is the page's. */
function pageCharacters(type: Y.AbstractType<unknown>, page: Y.Doc, upTo: number): boolean[] {
  const flags: boolean[] = [];
  for (let item = type._start; item !== null && flags.length < upTo; item = item.right) {
    if (item.deleted || !item.countable) continue;
    for (let i = 0; i < item.length; i++)
      flags.push(inPage(page, Y.createID(item.id.client, item.id.clock + i)));
  }
  return flags;
}

function $placeOf(binding: Binding, page: Y.Doc, point: PointType): ForkPlace | null {
  const relative = parseRelative($relativePositionOf(binding, point, -1));
  const absolute = relative && Y.createAbsolutePositionFromRelativePosition(relative, binding.doc);
  if (!absolute) return null;
  const { type, index } = absolute;
  // A block the author made has no place in the page to hold on to.
  if (type._item !== null && !inPage(page, type._item.id)) return null;
  const flags = pageCharacters(type, page, index);
  let ahead = 0;
  while (ahead < index && flags[index - ahead - 1] === false) ahead++;
  const position = Y.createRelativePositionFromTypeIndex(type, index - ahead, -1);
  return { position: Y.relativePositionToJSON(position), ahead };
}

/** The editor's range selection in a fork of `page`, or null without one. */
export function $textSelection(binding: Binding, page: Y.Doc): TextSelection | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return null;
  const anchor = $placeOf(binding, page, selection.anchor);
  const focus = $placeOf(binding, page, selection.focus);
  return anchor && focus ? { anchor, focus } : null;
}

function $pointAt(binding: Binding, place: ForkPlace) {
  const relative = parseRelative(place.position);
  const absolute = relative && Y.createAbsolutePositionFromRelativePosition(relative, binding.doc);
  if (!absolute) return null;
  const index = Math.min(absolute.index + place.ahead, absolute.type._length);
  const json = Y.relativePositionToJSON(
    Y.createRelativePositionFromTypeIndex(absolute.type, index, -1),
  );
  return $resolveAnchor(binding, { start: json, end: json })?.start ?? null;
}

/** Selects the places again in a new fork; nothing changes when the text no longer has them. */
export function $restoreTextSelection(binding: Binding, saved: TextSelection): void {
  $selectPoints($pointAt(binding, saved.anchor), $pointAt(binding, saved.focus));
}
