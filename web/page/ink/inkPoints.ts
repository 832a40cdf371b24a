/** The compact byte form of a stroke's points: quarter points, 63 pressure steps, varint deltas. */

/** A point on the ink page: x, y in points and pressure in [0, 1]. */
export type InkPoint = readonly [number, number, number];

/** Points kept of one stroke, on writing and on reading. */
export const MAX_STROKE_POINTS = 5000;

const FORMAT_VERSION = 1;
const COORD_STEPS = 4;
const PRESSURE_STEPS = 63;
// A varint longer than this cannot come from a writer of ours and would lose precision.
const MAX_MULTIPLIER = 2 ** 35;

const roundHalfUp = (value: number) => Math.floor(value + 0.5);
const clampUnit = (value: number) => Math.min(1, Math.max(0, value));
const zigZag = (value: number) => (value >= 0 ? 2 * value : -2 * value - 1);
const unZigZag = (value: number) => (value % 2 === 0 ? value / 2 : -(value + 1) / 2);

function writeVarint(out: number[], value: number): void {
  let rest = value;
  while (rest > 127) {
    out.push((rest % 128) + 128);
    rest = Math.floor(rest / 128);
  }
  out.push(rest);
}

/** The points as bytes; only the first `MAX_STROKE_POINTS` are kept. */
export function encodePoints(points: readonly InkPoint[]): Uint8Array {
  const out = [FORMAT_VERSION];
  let previous = [0, 0, 0];
  for (const [x, y, pressure] of points.slice(0, MAX_STROKE_POINTS)) {
    const next = [
      roundHalfUp(x * COORD_STEPS),
      roundHalfUp(y * COORD_STEPS),
      roundHalfUp(clampUnit(pressure) * PRESSURE_STEPS),
    ];
    next.forEach((value, axis) => writeVarint(out, zigZag(value - (previous[axis] ?? 0))));
    previous = next;
  }
  return Uint8Array.from(out);
}

function readVarints(bytes: Uint8Array): number[] | null {
  const values: number[] = [];
  let index = 1;
  while (index < bytes.length) {
    let value = 0;
    let multiplier = 1;
    for (;;) {
      const byte = bytes[index++];
      if (byte === undefined) return null;
      value += (byte & 127) * multiplier;
      if (byte < 128) break;
      multiplier *= 128;
      if (multiplier > MAX_MULTIPLIER) return null;
    }
    values.push(unZigZag(value));
    // A collaborator's stroke may be hostile: stop before it costs every viewer its memory.
    if (values.length > MAX_STROKE_POINTS * 3) return null;
  }
  return values;
}

/** The points of the bytes, or null when they are not a stroke of this format or too many. */
export function decodePoints(bytes: Uint8Array): InkPoint[] | null {
  if (bytes.length === 0 || bytes[0] !== FORMAT_VERSION) return null;
  const values = readVarints(bytes);
  if (!values || values.length % 3 !== 0) return null;
  const points: InkPoint[] = [];
  let x = 0;
  let y = 0;
  let p = 0;
  for (let index = 0; index < values.length; index += 3) {
    x += values[index] ?? 0;
    y += values[index + 1] ?? 0;
    p += values[index + 2] ?? 0;
    points.push([x / COORD_STEPS, y / COORD_STEPS, p / PRESSURE_STEPS]);
  }
  return points;
}
