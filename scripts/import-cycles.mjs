#!/usr/bin/env node
// Finds import circles among the TypeScript files under the given folders and prints each one;
// exits non-zero when there is any. Only imports that load a module count: `import type`, imports
// of nothing but types, and `import()` made later at run time do not.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import ts from "typescript";

const SOURCE = /\.(ts|tsx|mts)$/;
const SKIPPED = new Set(["node_modules", "dist"]);

function sourceFiles(folder) {
  const files = [];
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    if (SKIPPED.has(entry.name) || entry.name.startsWith(".")) continue;
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) files.push(...sourceFiles(full));
    else if (SOURCE.test(entry.name) && !entry.name.endsWith(".d.ts")) files.push(full);
  }
  return files;
}

/** True when an import or export statement brings in nothing but types. */
function typeOnly(statement) {
  if (ts.isImportDeclaration(statement)) {
    const clause = statement.importClause;
    if (!clause) return false;
    if (clause.isTypeOnly) return true;
    const bindings = clause.namedBindings;
    return (
      !clause.name &&
      bindings !== undefined &&
      ts.isNamedImports(bindings) &&
      bindings.elements.length > 0 &&
      bindings.elements.every((element) => element.isTypeOnly)
    );
  }
  if (statement.isTypeOnly) return true;
  const clause = statement.exportClause;
  return (
    clause !== undefined &&
    ts.isNamedExports(clause) &&
    clause.elements.length > 0 &&
    clause.elements.every((element) => element.isTypeOnly)
  );
}

/** The relative specifiers of the imports and re-exports that load a module. */
function loadedSpecifiers(file) {
  const source = ts.createSourceFile(file, fs.readFileSync(file, "utf8"), ts.ScriptTarget.Latest);
  const specifiers = [];
  for (const statement of source.statements) {
    if (!ts.isImportDeclaration(statement) && !ts.isExportDeclaration(statement)) continue;
    const specifier = statement.moduleSpecifier;
    if (!specifier || !ts.isStringLiteral(specifier) || typeOnly(statement)) continue;
    if (specifier.text.startsWith(".")) specifiers.push(specifier.text);
  }
  return specifiers;
}

/** The file a relative specifier names, as TypeScript's bundler and Node resolution find it. */
function resolve(from, specifier, known) {
  const base = path.resolve(path.dirname(from), specifier);
  const stem = base.replace(/\.(m?js|jsx)$/, "");
  const candidates = [base, `${stem}.ts`, `${stem}.tsx`, `${stem}.mts`];
  for (const index of ["index.ts", "index.tsx"]) candidates.push(path.join(base, index));
  return candidates.find((candidate) => known.has(candidate));
}

/**
 * The import circles among the TypeScript files under `folders`: each as the files in the order
 * they import each other, starting from the first in path order, paths relative to `root`.
 */
export function importCycles(root, folders) {
  const files = folders.flatMap((folder) => sourceFiles(path.resolve(root, folder))).sort();
  const known = new Set(files);
  const edges = new Map();
  for (const file of files) {
    const targets = new Set();
    for (const specifier of loadedSpecifiers(file)) {
      const target = resolve(file, specifier, known);
      if (target) targets.add(target);
    }
    edges.set(file, [...targets].sort());
  }
  // Tarjan's strongly connected components, kept iterative for deep import chains.
  const order = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const components = [];
  let counter = 0;
  for (const start of files) {
    if (order.has(start)) continue;
    const work = [[start, 0]];
    order.set(start, counter);
    low.set(start, counter++);
    stack.push(start);
    onStack.add(start);
    while (work.length > 0) {
      const frame = work[work.length - 1];
      const [file, next] = frame;
      const targets = edges.get(file);
      if (next < targets.length) {
        frame[1]++;
        const target = targets[next];
        if (!order.has(target)) {
          order.set(target, counter);
          low.set(target, counter++);
          stack.push(target);
          onStack.add(target);
          work.push([target, 0]);
        } else if (onStack.has(target)) {
          low.set(file, Math.min(low.get(file), order.get(target)));
        }
        continue;
      }
      work.pop();
      if (work.length > 0) {
        const parent = work[work.length - 1][0];
        low.set(parent, Math.min(low.get(parent), low.get(file)));
      }
      if (low.get(file) !== order.get(file)) continue;
      const component = [];
      let member;
      do {
        member = stack.pop();
        onStack.delete(member);
        component.push(member);
      } while (member !== file);
      const selfImport = component.length === 1 && edges.get(file).includes(file);
      if (component.length > 1 || selfImport) components.push(component);
    }
  }
  return components.map((component) => circleThrough(component, edges, root));
}

/** One circle through a component's first file, found by a breadth-first walk inside it. */
function circleThrough(component, edges, root) {
  const members = new Set(component);
  const start = [...component].sort()[0];
  const cameFrom = new Map();
  const queue = [start];
  for (let at = 0; at < queue.length; at++) {
    const file = queue[at];
    for (const target of edges.get(file)) {
      if (!members.has(target)) continue;
      if (target === start) {
        const circle = [file];
        while (circle[0] !== start) circle.unshift(cameFrom.get(circle[0]));
        return circle.map((member) => path.relative(root, member));
      }
      if (cameFrom.has(target)) continue;
      cameFrom.set(target, file);
      queue.push(target);
    }
  }
  return [path.relative(root, start)];
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const folders = process.argv.slice(2);
  const cycles = importCycles(process.cwd(), folders);
  for (const cycle of cycles) console.error(`import circle: ${[...cycle, cycle[0]].join(" -> ")}`);
  if (cycles.length > 0) {
    console.error(`${cycles.length} import circle(s) among ${folders.join(", ")}`);
    process.exit(1);
  }
}
