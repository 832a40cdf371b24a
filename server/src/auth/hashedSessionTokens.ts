import crypto from "node:crypto";
import type { DBAdapter, Where } from "better-auth";

type AnyRecord = Record<string, unknown>;
type AdapterFactory = (options: never) => DBAdapter;

/** The stored form of a session token: a leaked database holds no usable sign-in. */
export function hashSessionToken(token: string): string {
  return crypto.createHash("sha256").update(token, "utf8").digest("base64url");
}

function hashWhere(where: Where[] | undefined): Where[] | undefined {
  return where?.map((clause) => {
    if (clause.field !== "token") return clause;
    const value = clause.value;
    if (typeof value === "string") return { ...clause, value: hashSessionToken(value) };
    if (Array.isArray(value)) {
      return { ...clause, value: (value as unknown[]).map((v) => hashSessionToken(String(v))) };
    }
    return clause;
  });
}

function hashFields(fields: AnyRecord | undefined): AnyRecord | undefined {
  if (!fields || typeof fields.token !== "string") return fields;
  return { ...fields, token: hashSessionToken(fields.token) };
}

/** The plain token a query looked a session up by, so the caller gets back what it asked for. */
function lookedUpToken(where: Where[] | undefined): string | undefined {
  const clause = where?.find((w) => w.field === "token" && (w.operator ?? "eq") === "eq");
  return typeof clause?.value === "string" ? clause.value : undefined;
}

function withToken<T>(row: T, token: string | undefined): T {
  if (token === undefined || row === null || typeof row !== "object") return row;
  return { ...(row as AnyRecord), token } as T;
}

function wrapAdapter(adapter: DBAdapter): DBAdapter {
  const isSession = (model: string) => model === "session";
  return {
    ...adapter,
    create: async (data) => {
      if (!isSession(data.model)) return adapter.create(data);
      const plain = (data.data as AnyRecord).token;
      const row = await adapter.create({
        ...data,
        data: hashFields(data.data as AnyRecord) as never,
      });
      return withToken(row, typeof plain === "string" ? plain : undefined);
    },
    findOne: async (data) => {
      if (!isSession(data.model)) return adapter.findOne(data);
      const row = await adapter.findOne({ ...data, where: hashWhere(data.where)! });
      return withToken(row, lookedUpToken(data.where));
    },
    findMany: async (data) => {
      if (!isSession(data.model)) return adapter.findMany(data);
      const rows = await adapter.findMany({ ...data, where: hashWhere(data.where) });
      const token = lookedUpToken(data.where);
      return rows.map((row) => withToken(row, token));
    },
    count: (data) =>
      isSession(data.model)
        ? adapter.count({ ...data, where: hashWhere(data.where) })
        : adapter.count(data),
    update: async (data) => {
      if (!isSession(data.model)) return adapter.update(data);
      const row = await adapter.update({
        ...data,
        where: hashWhere(data.where)!,
        update: hashFields(data.update)!,
      });
      return withToken(row, lookedUpToken(data.where));
    },
    updateMany: (data) =>
      isSession(data.model)
        ? adapter.updateMany({
            ...data,
            where: hashWhere(data.where)!,
            update: hashFields(data.update)!,
          })
        : adapter.updateMany(data),
    delete: (data) =>
      isSession(data.model)
        ? adapter.delete({ ...data, where: hashWhere(data.where)! })
        : adapter.delete(data),
    deleteMany: (data) =>
      isSession(data.model)
        ? adapter.deleteMany({ ...data, where: hashWhere(data.where)! })
        : adapter.deleteMany(data),
    consumeOne: async (data) => {
      if (!isSession(data.model)) return adapter.consumeOne(data);
      const row = await adapter.consumeOne({ ...data, where: hashWhere(data.where)! });
      return withToken(row, lookedUpToken(data.where));
    },
    incrementOne: async (data) => {
      if (!isSession(data.model)) return adapter.incrementOne(data);
      const row = await adapter.incrementOne({
        ...data,
        where: hashWhere(data.where)!,
        set: hashFields(data.set),
      });
      return withToken(row, lookedUpToken(data.where));
    },
    transaction: (callback) =>
      adapter.transaction((trx) => callback(wrapAdapter(trx as DBAdapter))),
  } as DBAdapter;
}

/**
 * Wraps a database adapter so session tokens are stored and searched as hashes while the
 * authentication library keeps handling plain tokens. A session read by its token comes back
 * with that token; sessions listed by user carry only hashes.
 */
export function hashedSessionTokens<F extends AdapterFactory>(factory: F): F {
  return ((options: never) => wrapAdapter(factory(options))) as F;
}
