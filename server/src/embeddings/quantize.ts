/**
 * A vector as signed bytes at unit scale: only directions are compared, so scaling the largest
 * value to 127 keeps the most precision a byte allows.
 */
export function quantize(vector: ArrayLike<number>, dims: number): Int8Array {
  let largest = 0;
  for (let i = 0; i < dims; i++) largest = Math.max(largest, Math.abs(vector[i]));
  const bytes = new Int8Array(dims);
  if (!(largest > 0) || !Number.isFinite(largest)) return bytes;
  for (let i = 0; i < dims; i++) bytes[i] = Math.round((vector[i] / largest) * 127);
  return bytes;
}
