import { useEffect, useState } from "react";

/** Cards drawn as the list first shows: more than a tall panel has room for. */
export const FIRST_CARDS = 12;
/** Cards added in each following frame, until the whole list is drawn. */
export const CARDS_PER_FRAME = 24;

/**
 * How many of a list's `total` cards to draw: the first few at once, then more each frame, so a
 * long list shows as soon as a short one. `list` names the list; a new one starts over.
 * `atLeast` cards are drawn at once, so a card to scroll to is there to scroll to.
 */
export function useCardsShown(total: number, list: string, atLeast: number): number {
  const [shown, setShown] = useState({ list, count: FIRST_CARDS });
  const count = shown.list === list ? shown.count : FIRST_CARDS;
  useEffect(() => {
    if (count >= total) return;
    const frame = requestAnimationFrame(() => setShown({ list, count: count + CARDS_PER_FRAME }));
    return () => cancelAnimationFrame(frame);
  }, [count, total, list]);
  return Math.min(total, Math.max(count, atLeast));
}
