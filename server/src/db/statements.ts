import type { Statement } from "better-sqlite3";
import type { Db } from "./database.js";

const cache = new WeakMap<Db, Map<string, Statement>>();

/** A prepared statement, compiled once per database: hot paths run the same few queries. */
export function statement<P extends unknown[] | object = unknown[], R = unknown>(
  db: Db,
  sql: string,
): Statement<P, R> {
  let statements = cache.get(db);
  if (!statements) {
    statements = new Map();
    cache.set(db, statements);
  }
  let prepared = statements.get(sql);
  if (!prepared) {
    prepared = db.prepare(sql);
    statements.set(sql, prepared);
  }
  return prepared as Statement<P, R>;
}
