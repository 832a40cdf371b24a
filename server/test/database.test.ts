import fs from "node:fs";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { openDatabase, schemaVersion } from "../src/db/database.js";
import type { Migration } from "../src/db/migrations.js";
import { makeTempDir } from "./helpers.js";

const dirs: string[] = [];
function tempFile(): string {
  const dir = makeTempDir("db");
  dirs.push(dir);
  return path.join(dir, "nested", "pagewell.sqlite3");
}
afterEach(() => {
  for (const dir of dirs.splice(0)) fs.rmSync(dir, { recursive: true, force: true });
});

const twoSteps: Migration[] = [
  { version: 1, name: "a", sql: "CREATE TABLE a (id INTEGER PRIMARY KEY);" },
  {
    version: 2,
    name: "b",
    sql: "CREATE TABLE b (id INTEGER PRIMARY KEY, a_id INTEGER REFERENCES a(id));",
  },
];

describe("openDatabase", () => {
  it("creates the file with WAL, foreign keys and the newest schema, and reopens without redoing steps", () => {
    const file = tempFile();
    const db = openDatabase(file, twoSteps);
    expect(db.pragma("journal_mode", { simple: true })).toBe("wal");
    expect(db.pragma("foreign_keys", { simple: true })).toBe(1);
    expect(schemaVersion(db)).toBe(2);
    expect(() => db.prepare("INSERT INTO b (a_id) VALUES (42)").run()).toThrow(/FOREIGN KEY/);
    db.close();

    const again = openDatabase(file, twoSteps);
    expect(schemaVersion(again)).toBe(2);
    again.close();
  });

  it("keeps the previous schema when a migration fails midway, and applies it once fixed", () => {
    const file = tempFile();
    openDatabase(file, twoSteps.slice(0, 1)).close();
    const broken: Migration[] = [
      twoSteps[0]!,
      { version: 2, name: "broken", sql: "CREATE TABLE c (id INTEGER); CREATE TABLE oops (" },
    ];
    expect(() => openDatabase(file, broken)).toThrow();

    const db = openDatabase(file, twoSteps);
    expect(schemaVersion(db)).toBe(2);
    expect(db.prepare("SELECT name FROM sqlite_master WHERE name = 'c'").get()).toBeUndefined();
    db.close();
  });

  it("refuses a database written by a newer server", () => {
    const file = tempFile();
    openDatabase(file, twoSteps).close();
    expect(() => openDatabase(file, twoSteps.slice(0, 1))).toThrow(/newer than this server/);
  });
});
