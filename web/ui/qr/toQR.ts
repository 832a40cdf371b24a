import { ECC_CODEWORDS_PER_BLOCK, NUM_ERROR_CORRECTION_BLOCKS } from "./qrTables";
import { reedSolomonDivisor, reedSolomonRemainder } from "./reedSolomon";

/** The standard's 2-bit level indicators: 0 = M, 1 = L, 2 = H, 3 = Q. */
export type QrLevel = 0 | 1 | 2 | 3;

// Row of the capacity tables for each level indicator (tables are ordered L, M, Q, H).
const TABLE_ROW: Record<QrLevel, number> = { 0: 1, 1: 0, 2: 3, 3: 2 };

function rawDataModules(version: number): number {
  let result = (16 * version + 128) * version + 64;
  if (version >= 2) {
    const align = Math.floor(version / 7) + 2;
    result -= (25 * align - 10) * align - 55;
    if (version >= 7) result -= 36;
  }
  return result;
}

/** Data codewords a version holds at a level. */
export function dataCodewords(version: number, level: QrLevel): number {
  const row = TABLE_ROW[level];
  return (
    Math.floor(rawDataModules(version) / 8) -
    (ECC_CODEWORDS_PER_BLOCK[row]?.[version] as number) *
      (NUM_ERROR_CORRECTION_BLOCKS[row]?.[version] as number)
  );
}

/** Bytes a version holds in byte mode: its data codewords less the mode and count header. */
export function byteCapacity(version: number, level: QrLevel): number {
  return dataCodewords(version, level) - (version <= 9 ? 2 : 3);
}

function chooseVersion(length: number, level: QrLevel): number {
  for (let version = 1; version <= 40; version++)
    if (byteCapacity(version, level) >= length) return version;
  throw new Error("Bytes exceed max length");
}

function dataBytes(bytes: Uint8Array, version: number, level: QrLevel): number[] {
  const bits: number[] = [];
  const push = (value: number, count: number) => {
    for (let i = count - 1; i >= 0; i--) bits.push((value >>> i) & 1);
  };
  push(0b0100, 4);
  push(bytes.length, version <= 9 ? 8 : 16);
  for (const byte of bytes) push(byte, 8);
  push(0, 4);
  const out: number[] = [];
  for (let i = 0; i < bits.length; i += 8)
    out.push(bits.slice(i, i + 8).reduce((acc, bit) => (acc << 1) | bit, 0));
  const capacity = dataCodewords(version, level);
  for (let pad = 0xec; out.length < capacity; pad ^= 0xec ^ 0x11) out.push(pad);
  return out;
}

function interleave(data: number[], version: number, level: QrLevel): number[] {
  const row = TABLE_ROW[level];
  const blockCount = NUM_ERROR_CORRECTION_BLOCKS[row]?.[version] as number;
  const eccLength = ECC_CODEWORDS_PER_BLOCK[row]?.[version] as number;
  const rawCodewords = Math.floor(rawDataModules(version) / 8);
  const shortBlocks = blockCount - (rawCodewords % blockCount);
  const shortLength = Math.floor(rawCodewords / blockCount);
  const divisor = reedSolomonDivisor(eccLength);
  const blocks: number[][] = [];
  for (let i = 0, k = 0; i < blockCount; i++) {
    const block = data.slice(k, k + shortLength - eccLength + (i < shortBlocks ? 0 : 1));
    k += block.length;
    const ecc = reedSolomonRemainder(block, divisor);
    // Short blocks get a placeholder so every block has the same length; it is skipped below.
    if (i < shortBlocks) block.push(0);
    blocks.push(block.concat(ecc));
  }
  const result: number[] = [];
  for (let i = 0; i < (blocks[0] as number[]).length; i++) {
    blocks.forEach((block, j) => {
      if (i !== shortLength - eccLength || j >= shortBlocks) result.push(block[i] as number);
    });
  }
  return result;
}

function alignmentPositions(version: number, size: number): number[] {
  if (version === 1) return [];
  const count = Math.floor(version / 7) + 2;
  const step = Math.floor((version * 8 + count * 3 + 5) / (count * 4 - 4)) * 2;
  const result = [6];
  for (let pos = size - 7; result.length < count; pos -= step) result.splice(1, 0, pos);
  return result;
}

class Grid {
  readonly modules: boolean[];
  readonly isFunction: boolean[];
  constructor(readonly size: number) {
    this.modules = new Array<boolean>(size * size).fill(false);
    this.isFunction = new Array<boolean>(size * size).fill(false);
  }
  setFunction(x: number, y: number, dark: boolean): void {
    this.modules[y * this.size + x] = dark;
    this.isFunction[y * this.size + x] = true;
  }
  get(x: number, y: number): boolean {
    return this.modules[y * this.size + x] as boolean;
  }
}

function drawFunctionPatterns(grid: Grid, version: number): void {
  const { size } = grid;
  for (let i = 0; i < size; i++) {
    grid.setFunction(6, i, i % 2 === 0);
    grid.setFunction(i, 6, i % 2 === 0);
  }
  for (const [cx, cy] of [
    [3, 3],
    [size - 4, 3],
    [3, size - 4],
  ] as const) {
    for (let dy = -4; dy <= 4; dy++) {
      for (let dx = -4; dx <= 4; dx++) {
        const distance = Math.max(Math.abs(dx), Math.abs(dy));
        const x = cx + dx;
        const y = cy + dy;
        if (x >= 0 && x < size && y >= 0 && y < size)
          grid.setFunction(x, y, distance !== 2 && distance !== 4);
      }
    }
  }
  const positions = alignmentPositions(version, size);
  const last = positions.length - 1;
  positions.forEach((x, i) => {
    positions.forEach((y, j) => {
      if ((i === 0 && j === 0) || (i === 0 && j === last) || (i === last && j === 0)) return;
      for (let dy = -2; dy <= 2; dy++) {
        for (let dx = -2; dx <= 2; dx++)
          grid.setFunction(x + dx, y + dy, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
      }
    });
  });
  // Reserved areas stay light until the chosen mask's format and the version are written.
  writeFormat(grid, 0);
  for (let i = 0; i < 15; i++) reserveFormatBit(grid, i);
  if (version >= 7) writeVersion(grid, version, false);
}

function formatPositions(size: number, i: number): [[number, number], [number, number]] {
  const first: [number, number] =
    i < 6 ? [8, i] : i === 6 ? [8, 7] : i === 7 ? [8, 8] : i === 8 ? [7, 8] : [14 - i, 8];
  const second: [number, number] = i < 8 ? [size - 1 - i, 8] : [8, size - 15 + i];
  return [first, second];
}

function reserveFormatBit(grid: Grid, i: number): void {
  for (const [x, y] of formatPositions(grid.size, i)) grid.setFunction(x, y, false);
  grid.setFunction(8, grid.size - 8, true);
}

/** The 15-bit format information of a level indicator and mask. */
export function formatBits(level: QrLevel, mask: number): number {
  const data = (level << 3) | mask;
  let rem = data;
  for (let i = 0; i < 10; i++) rem = (rem << 1) ^ ((rem >>> 9) * 0x537);
  return ((data << 10) | rem) ^ 0x5412;
}

function writeFormat(grid: Grid, bits: number): void {
  for (let i = 0; i < 15; i++) {
    const dark = ((bits >>> i) & 1) === 1;
    for (const [x, y] of formatPositions(grid.size, i)) grid.setFunction(x, y, dark);
  }
  grid.setFunction(8, grid.size - 8, true);
}

function writeVersion(grid: Grid, version: number, real: boolean): void {
  let rem = version;
  for (let i = 0; i < 12; i++) rem = (rem << 1) ^ ((rem >>> 11) * 0x1f25);
  const bits = (version << 12) | rem;
  for (let i = 0; i < 18; i++) {
    const dark = real && ((bits >>> i) & 1) === 1;
    const a = grid.size - 11 + (i % 3);
    const b = Math.floor(i / 3);
    grid.setFunction(a, b, dark);
    grid.setFunction(b, a, dark);
  }
}

function drawCodewords(grid: Grid, codewords: number[]): void {
  const { size } = grid;
  let i = 0;
  for (let right = size - 1; right >= 1; right -= 2) {
    if (right === 6) right = 5;
    for (let vert = 0; vert < size; vert++) {
      for (let j = 0; j < 2; j++) {
        const x = right - j;
        const upward = ((right + 1) & 2) === 0;
        const y = upward ? size - 1 - vert : vert;
        if (!grid.isFunction[y * size + x] && i < codewords.length * 8) {
          grid.modules[y * size + x] =
            (((codewords[i >>> 3] as number) >>> (7 - (i & 7))) & 1) === 1;
          i++;
        }
      }
    }
  }
}

const MASKS: readonly ((x: number, y: number) => boolean)[] = [
  (x, y) => (x + y) % 2 === 0,
  (_, y) => y % 2 === 0,
  (x) => x % 3 === 0,
  (x, y) => (x + y) % 3 === 0,
  (x, y) => (Math.floor(x / 3) + Math.floor(y / 2)) % 2 === 0,
  (x, y) => ((x * y) % 2) + ((x * y) % 3) === 0,
  (x, y) => (((x * y) % 2) + ((x * y) % 3)) % 2 === 0,
  (x, y) => (((x + y) % 2) + ((x * y) % 3)) % 2 === 0,
];

function applyMask(grid: Grid, mask: number): void {
  const test = MASKS[mask] as (x: number, y: number) => boolean;
  for (let y = 0; y < grid.size; y++) {
    for (let x = 0; x < grid.size; x++) {
      const index = y * grid.size + x;
      if (!grid.isFunction[index] && test(x, y)) grid.modules[index] = !grid.modules[index];
    }
  }
}

const FINDER_LIKE = [0b10111010000, 0b00001011101];

function lineScore(line: boolean[]): number {
  let score = 0;
  let run = 1;
  for (let i = 1; i <= line.length; i++) {
    if (i < line.length && line[i] === line[i - 1]) run++;
    else {
      if (run >= 5) score += 3 + (run - 5);
      run = 1;
    }
  }
  for (let i = 0; i + 11 <= line.length; i++) {
    let window = 0;
    for (let k = 0; k < 11; k++) window = (window << 1) | (line[i + k] ? 1 : 0);
    if (FINDER_LIKE.includes(window)) score += 40;
  }
  return score;
}

/** The penalty of a masked symbol by the standard's four rules. */
export function penaltyScore(modules: readonly boolean[], size: number): number {
  let score = 0;
  const at = (x: number, y: number) => modules[y * size + x] as boolean;
  for (let y = 0; y < size; y++)
    score += lineScore(Array.from({ length: size }, (_, x) => at(x, y)));
  for (let x = 0; x < size; x++)
    score += lineScore(Array.from({ length: size }, (_, y) => at(x, y)));
  for (let y = 0; y + 1 < size; y++) {
    for (let x = 0; x + 1 < size; x++) {
      const c = at(x, y);
      if (c === at(x + 1, y) && c === at(x, y + 1) && c === at(x + 1, y + 1)) score += 3;
    }
  }
  const dark = modules.reduce((count, module) => count + (module ? 1 : 0), 0);
  const total = size * size;
  score += Math.floor(Math.abs(20 * dark - 10 * total) / total) * 10;
  return score;
}

/** The QR matrix of a text (as UTF-8) or bytes: size x size modules in row order, 1 dark and 0 light. */
export function toQR(data: string | Uint8Array, level: QrLevel = 1): number[] {
  const bytes = typeof data === "string" ? new TextEncoder().encode(data) : data;
  const version = chooseVersion(bytes.length, level);
  const size = 17 + 4 * version;
  const grid = new Grid(size);
  drawFunctionPatterns(grid, version);
  drawCodewords(grid, interleave(dataBytes(bytes, version, level), version, level));
  let best = 0;
  let bestScore = Number.POSITIVE_INFINITY;
  for (let mask = 0; mask < 8; mask++) {
    applyMask(grid, mask);
    const score = penaltyScore(grid.modules, size);
    if (score < bestScore) {
      best = mask;
      bestScore = score;
    }
    applyMask(grid, mask);
  }
  applyMask(grid, best);
  writeFormat(grid, formatBits(level, best));
  if (version >= 7) writeVersion(grid, version, true);
  return grid.modules.map((dark) => (dark ? 1 : 0));
}
