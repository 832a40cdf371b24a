/** Nearest integer with halves going up (2.5 → 3, -2.5 → -2), the rounding every size rule uses. */
export function roundHalfUp(x: number): number {
  return Math.floor(x + 0.5);
}
