import { createHash } from "node:crypto";
import fs from "node:fs";

/** The size and SHA-256 of a model file, read as a stream so the file is never held whole. */
export async function describeModelFile(file: string): Promise<{ sha256: string; size: number }> {
  const hash = createHash("sha256");
  let size = 0;
  for await (const chunk of fs.createReadStream(file)) {
    const bytes = chunk as Buffer;
    hash.update(bytes);
    size += bytes.length;
  }
  return { sha256: hash.digest("hex"), size };
}
