/**
 * A vector as signed bytes at unit scale: only directions are compared, so scaling the largest
 * value to 127 keeps the most precision a byte allows.
 */
export function quantize(vector: Float32Array, dims: number): Int8Array {
  let largest = 0;
  for (let i = 0; i < dims; i++) largest = Math.max(largest, Math.abs(vector[i] ?? 0));
  const bytes = new Int8Array(dims);
  if (!(largest > 0) || !Number.isFinite(largest)) return bytes;
  for (let i = 0; i < dims; i++) bytes[i] = Math.round(((vector[i] ?? 0) / largest) * 127);
  return bytes;
}
