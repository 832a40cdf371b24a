/** One step of a sequence comparison: an item kept, removed from the old side or added on the new. */
export type SequenceOp =
  { kind: "eq"; a: number; b: number } | { kind: "del"; a: number } | { kind: "add"; b: number };

/** Cells of the longest-common-subsequence table above which a changed middle is not compared. */
export const BLOCK_CELL_LIMIT = 4_000_000;
export const WORD_CELL_LIMIT = 250_000;

/**
 * Compares two sequences of interned keys (equal items have equal numbers). Common ends are kept
 * as equal; the middle is compared by longest common subsequence, with additions before removals
 * in each changed stretch. A middle whose sides multiplied exceed `limit` is taken as all removed,
 * then all added, without building a table, so memory stays bounded.
 */
export function diffSequences(
  a: ArrayLike<number>,
  b: ArrayLike<number>,
  limit: number,
): SequenceOp[] {
  const ops: SequenceOp[] = [];
  let start = 0;
  while (start < a.length && start < b.length && a[start] === b[start]) {
    ops.push({ kind: "eq", a: start, b: start });
    start++;
  }
  let aEnd = a.length;
  let bEnd = b.length;
  while (aEnd > start && bEnd > start && a[aEnd - 1] === b[bEnd - 1]) {
    aEnd--;
    bEnd--;
  }
  const n = aEnd - start;
  const m = bEnd - start;
  if (n * m > limit) {
    for (let i = start; i < aEnd; i++) ops.push({ kind: "del", a: i });
    for (let j = start; j < bEnd; j++) ops.push({ kind: "add", b: j });
  } else if (n > 0 || m > 0) {
    walkTable(a, b, start, n, m, ops);
  }
  for (let k = 0; aEnd + k < a.length; k++) ops.push({ kind: "eq", a: aEnd + k, b: bEnd + k });
  return ops;
}

/** Fills the table of common-subsequence lengths from the end and walks it from the start. */
function walkTable(
  a: ArrayLike<number>,
  b: ArrayLike<number>,
  start: number,
  n: number,
  m: number,
  ops: SequenceOp[],
): void {
  const width = m + 1;
  // A length never exceeds the shorter side, which the cell limit keeps far below 65,535.
  const size = (n + 1) * width;
  const table = Math.min(n, m) < 0xffff ? new Uint16Array(size) : new Int32Array(size);
  for (let i = n - 1; i >= 0; i--) {
    const row = i * width;
    const below = row + width;
    const ai = a[start + i];
    for (let j = m - 1; j >= 0; j--) {
      table[row + j] =
        ai === b[start + j]
          ? table[below + j + 1]! + 1
          : Math.max(table[below + j]!, table[row + j + 1]!);
    }
  }
  let i = 0;
  let j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[start + i] === b[start + j]) {
      ops.push({ kind: "eq", a: start + i, b: start + j });
      i++;
      j++;
    } else if (j < m && (i >= n || table[i * width + j + 1]! >= table[(i + 1) * width + j]!)) {
      ops.push({ kind: "add", b: start + j });
      j++;
    } else {
      ops.push({ kind: "del", a: start + i });
      i++;
    }
  }
}

/** Maps items to small numbers, equal items to equal numbers, so comparisons are integer tests. */
export function internKeys(
  left: readonly string[],
  right: readonly string[],
): [Int32Array, Int32Array] {
  const ids = new Map<string, number>();
  const intern = (items: readonly string[]) => {
    const keys = new Int32Array(items.length);
    items.forEach((item, index) => {
      let id = ids.get(item);
      if (id === undefined) {
        id = ids.size;
        ids.set(item, id);
      }
      keys[index] = id;
    });
    return keys;
  };
  return [intern(left), intern(right)];
}
