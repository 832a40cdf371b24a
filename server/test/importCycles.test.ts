import fs from "node:fs";
import path from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { importCycles } from "../../scripts/import-cycles.mjs";
import { makeTempDir } from "./helpers.js";

const roots: string[] = [];
afterAll(() => {
  for (const root of roots) fs.rmSync(root, { recursive: true, force: true });
});

/** The circles among a tree of files, given as path -> source. */
function circlesOf(files: Record<string, string>): string[][] {
  const root = makeTempDir("import-cycles");
  roots.push(root);
  for (const [file, source] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
    fs.writeFileSync(path.join(root, file), source);
  }
  const folders = new Set(Object.keys(files).map((file) => file.split("/")[0] as string));
  return importCycles(root, [...folders].sort());
}

describe("import circles", () => {
  it.each<[string, Record<string, string>, string[][]]>([
    [
      "a circle through .js specifiers, folders and an index, across both trees",
      {
        "web/a.ts": 'import { b } from "./b/index.js";\nexport const a = b;',
        "web/b/index.ts": 'export * from "./b";',
        "web/b/b.tsx": 'import "../../server/c";\nexport const b = 1;',
        "server/c.ts": 'export { a } from "../web/a";',
        "web/alone.ts": 'import { a } from "./a";\nexport const d = a;',
      },
      [["server/c.ts", "web/a.ts", "web/b/index.ts", "web/b/b.tsx"]],
    ],
    [
      "a file importing itself",
      { "server/self.ts": 'import * as me from "./self";\nexport const x = me;' },
      [["server/self.ts"]],
    ],
    [
      "no circle through imports of types only, or imports made later",
      {
        "web/a.ts": 'import type { B } from "./b";\nexport type A = B;\nexport const a = 1;',
        "web/b.ts":
          'import { type A } from "./a";\nexport type { A } from "./a";\nexport type B = A;\n' +
          'export const load = () => import("./c");',
        "web/c.ts": 'import { load } from "./b";\nexport const c = load;',
      },
      [],
    ],
  ])("finds %s", (_, files, circles) => expect(circlesOf(files)).toEqual(circles));
});
