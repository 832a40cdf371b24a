import type { Db } from "../db/database.js";
import { clientOfUserAgent } from "./clientOfUserAgent.js";
import { utcDay } from "./activityRecorder.js";

const DAY_MS = 86_400_000;

/** The users list's sortable columns and the SQL each sorts by; request text never reaches SQL. */
export const USER_SORTS = {
  email: "u.email",
  name: "u.name",
  handle: "u.handle",
  signedUp: `u."createdAt"`,
  lastActive: "lastActive",
  pages: "pages",
  docBytes: "docBytes",
  mediaBytes: "mediaBytes",
  mcpCalls30d: "mcpCalls30d",
} as const;

/** A sortable column of the users list. */
export type UserSort = keyof typeof USER_SORTS;

export const USERS_PAGE_SIZE = 50;

/** The days from `count - 1` days before `today` up to it, oldest first. */
function lastDays(today: number, count: number): string[] {
  return Array.from({ length: count }, (_, index) => utcDay(today - (count - 1 - index) * DAY_MS));
}

function byDay<T extends { day: string }>(rows: T[]): Map<string, T> {
  return new Map(rows.map((row) => [row.day, row]));
}

function iso(ms: number | null | undefined): string | null {
  return ms === null || ms === undefined ? null : new Date(ms).toISOString();
}

const share = (n: number, total: number): number | null => (total > 0 ? n / total : null);

/** The SQL aggregates behind the admin screens; nothing here reads page content or titles. */
export function createAdminStats(db: Db, now: () => number) {
  const one = <T>(sql: string, ...params: unknown[]): T => db.prepare(sql).get(...params) as T;
  const all = <T>(sql: string, ...params: unknown[]): T[] => db.prepare(sql).all(...params) as T[];
  const count = (sql: string, ...params: unknown[]): number =>
    (db
      .prepare(sql)
      .pluck()
      .get(...params) as number | null) ?? 0;
  const isoAgo = (days: number): string => new Date(now() - days * DAY_MS).toISOString();
  const dayAgo = (days: number): string => utcDay(now() - days * DAY_MS);
  const activeBetween = (fromDaysAgo: number, toDaysAgo: number): number =>
    count(
      `SELECT count(DISTINCT user_id) FROM user_activity WHERE day > ? AND day <= ?`,
      dayAgo(fromDaysAgo),
      dayAgo(toDaysAgo),
    );

  function overview() {
    const t = now();
    const since30 = t - 30 * DAY_MS;
    const since60 = t - 60 * DAY_MS;
    const media = one<{ total: number; bytes: number; bytes30d: number; bytesPrev30d: number }>(
      `SELECT count(*) total, coalesce(sum(size), 0) bytes,
         coalesce(sum(CASE WHEN completed_at >= ? THEN size END), 0) bytes30d,
         coalesce(sum(CASE WHEN completed_at >= ? AND completed_at < ? THEN size END), 0) bytesPrev30d
       FROM media WHERE status = 'ready'`,
      since30,
      since60,
      since30,
    );
    const pages = one<{
      total: number;
      live: number;
      trashed: number;
      new30d: number;
      newPrev30d: number;
    }>(
      `SELECT count(*) total, coalesce(sum(p.trashed = 0), 0) live, coalesce(sum(p.trashed != 0), 0) trashed,
         coalesce(sum(d.created_at >= ?), 0) new30d,
         coalesce(sum(d.created_at >= ? AND d.created_at < ?), 0) newPrev30d
       FROM page_search_pages p JOIN documents d ON d.id = p.page_id`,
      since30,
      since60,
      since30,
    );
    const days = lastDays(t, 90);
    const first = days[0] ?? utcDay(t);
    const firstMs = Date.parse(`${first}T00:00:00Z`);
    const signups = byDay(
      all<{ day: string; n: number }>(
        `SELECT substr("createdAt", 1, 10) day, count(*) n FROM "user" WHERE "createdAt" >= ? GROUP BY day`,
        `${first}T00:00:00`,
      ),
    );
    const active = byDay(
      all<{ day: string; n: number }>(
        `SELECT day, count(DISTINCT user_id) n FROM user_activity WHERE day >= ? GROUP BY day`,
        first,
      ),
    );
    const created = byDay(
      all<{ day: string; n: number }>(
        `SELECT date(d.created_at / 1000, 'unixepoch') day, count(*) n
         FROM documents d JOIN page_search_pages p ON p.page_id = d.id
         WHERE d.created_at >= ? GROUP BY day`,
        firstMs,
      ),
    );
    const uploads = byDay(
      all<{ day: string; n: number; bytes: number }>(
        `SELECT date(completed_at / 1000, 'unixepoch') day, count(*) n, sum(size) bytes
         FROM media WHERE status = 'ready' AND completed_at >= ? GROUP BY day`,
        firstMs,
      ),
    );
    return {
      generatedAt: new Date(t).toISOString(),
      totals: {
        users: {
          total: count(`SELECT count(*) FROM "user"`),
          new30d: count(`SELECT count(*) FROM "user" WHERE "createdAt" >= ?`, isoAgo(30)),
          newPrev30d: count(
            `SELECT count(*) FROM "user" WHERE "createdAt" >= ? AND "createdAt" < ?`,
            isoAgo(60),
            isoAgo(30),
          ),
          verified: count(`SELECT count(*) FROM "user" WHERE "emailVerified" = 1`),
          withHandle: count(`SELECT count(*) FROM "user" WHERE handle IS NOT NULL`),
          suspended: 0,
        },
        activity: {
          dau: activeBetween(1, 0),
          dauPrev: activeBetween(2, 1),
          wau: activeBetween(7, 0),
          wauPrev: activeBetween(14, 7),
          mau: activeBetween(30, 0),
          mauPrev: activeBetween(60, 30),
          lastWriteAt: iso(
            one<{ at: number | null }>(`SELECT max(updated_at) at FROM documents`).at,
          ),
        },
        pages,
        docs: one<{ total: number; bytes: number }>(
          `SELECT count(*) total, coalesce(sum(byte_size), 0) bytes FROM documents`,
        ),
        versions: one<{ total: number; bytes: number }>(
          `SELECT count(*) total, coalesce(sum(length(editor_state) + length(state_vector)), 0) bytes FROM page_versions`,
        ),
        media,
        sections: 0,
        semantic: one<{ pagesEmbedded: number; chunks: number }>(
          `SELECT count(DISTINCT page_id) pagesEmbedded, count(*) chunks FROM page_chunks`,
        ),
        sharing: {
          shareLinksActive: count(`SELECT count(*) FROM shares`),
          // Unpublishing deletes a share, so no link is ever kept disabled.
          shareLinksDisabled: 0,
          memberships: count(`SELECT count(*) FROM document_members`),
          membershipsPending: count(`SELECT count(*) FROM invitations`),
          comments: count(`SELECT count(*) FROM discussion_comments`),
          commentThreads: count(`SELECT count(*) FROM discussion_threads`),
          suggestions: count(`SELECT count(*) FROM suggestions`),
          suggestionsOpen: count(`SELECT count(*) FROM suggestions WHERE status = 'open'`),
          // Each connection is stored once for each of its two people.
          connections: count(`SELECT count(*) / 2 FROM connections`),
          notifications: count(`SELECT count(*) FROM notifications`),
          accessRequestsPending: count(
            `SELECT count(*) FROM access_requests WHERE status = 'pending'`,
          ),
          reportsOpen: count(`SELECT count(*) FROM reports`),
          blocks: count(`SELECT count(*) FROM user_blocks`),
        },
        mcp: { calls30d: 0, callsPrev30d: 0, callsTotal: 0, clients: 0, consents: 0, users30d: 0 },
      },
      daily: days.map((day) => ({
        day,
        signups: signups.get(day)?.n ?? 0,
        activeUsers: active.get(day)?.n ?? 0,
        pagesCreated: created.get(day)?.n ?? 0,
        uploads: uploads.get(day)?.n ?? 0,
        uploadBytes: uploads.get(day)?.bytes ?? 0,
        mcpCalls: 0,
      })),
      splits: {
        platforms: all<{ key: string; users: number }>(
          `SELECT platform key, count(DISTINCT user_id) users FROM user_activity WHERE day > ?
           GROUP BY platform ORDER BY users DESC, key`,
          dayAgo(30),
        ),
        signIn: all<{ key: string; users: number }>(
          `SELECT "providerId" key, count(DISTINCT "userId") users FROM "account"
           GROUP BY "providerId" ORDER BY users DESC, key`,
        ),
        mediaKinds: all<{ key: string; bytes: number; items: number }>(
          `SELECT kind key, sum(size) bytes, count(*) items FROM media WHERE status = 'ready'
           GROUP BY kind ORDER BY bytes DESC, key`,
        ),
        mcpTools: [] as { key: string; items: number }[],
      },
    };
  }

  function users({
    sort,
    dir,
    q,
    page,
  }: {
    sort: UserSort;
    dir: "asc" | "desc";
    q: string;
    page: number;
  }) {
    const pattern = `%${q.replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
    const where = q ? `WHERE u.email LIKE ? ESCAPE '\\'` : "";
    const params = q ? [pattern] : [];
    const total = count(`SELECT count(*) FROM "user" u ${where}`, ...params);
    const order = `${USER_SORTS[sort]} ${dir === "asc" ? "ASC" : "DESC"}, u.id ASC`;
    const rows = all<{
      id: string;
      email: string;
      emailVerified: number;
      name: string;
      handle: string | null;
      signedUp: string;
      lastActive: number | null;
      pages: number;
      docBytes: number;
      mediaBytes: number;
      mcpCalls30d: number;
      platforms: string | null;
    }>(
      `SELECT u.id, u.email, u."emailVerified", u.name, u.handle, u."createdAt" signedUp,
         (SELECT max(last_at) FROM user_activity a WHERE a.user_id = u.id) lastActive,
         (SELECT count(*) FROM page_search_pages p WHERE p.owner_id = u.id AND p.trashed = 0) pages,
         (SELECT coalesce(sum(byte_size), 0) FROM documents d WHERE d.owner_id = u.id) docBytes,
         (SELECT coalesce(sum(size), 0) FROM media m WHERE m.owner_id = u.id AND m.status = 'ready') mediaBytes,
         0 mcpCalls30d,
         (SELECT group_concat(platform) FROM (SELECT DISTINCT platform FROM user_activity a
            WHERE a.user_id = u.id AND a.day > ? ORDER BY platform)) platforms
       FROM "user" u ${where} ORDER BY ${order} LIMIT ? OFFSET ?`,
      dayAgo(30),
      ...params,
      USERS_PAGE_SIZE,
      (page - 1) * USERS_PAGE_SIZE,
    );
    return {
      users: rows.map((row) => ({
        ...row,
        emailVerified: row.emailVerified === 1,
        suspended: false,
        lastActive: iso(row.lastActive),
        platforms: row.platforms ? row.platforms.split(",") : [],
      })),
      total,
      pageSize: USERS_PAGE_SIZE,
    };
  }

  function user(id: string) {
    const row = db
      .prepare(
        `SELECT id, email, name, handle, "emailVerified", "isAdmin", "betaTester", "createdAt" FROM "user" WHERE id = ?`,
      )
      .get(id) as
      | {
          id: string;
          email: string;
          name: string;
          handle: string | null;
          emailVerified: number;
          isAdmin: number;
          betaTester: number;
          createdAt: string;
        }
      | undefined;
    if (!row) return null;
    const days = lastDays(now(), 90);
    const activity = byDay(
      all<{ day: string; events: number }>(
        `SELECT day, sum(events) events FROM user_activity WHERE user_id = ? AND day >= ? GROUP BY day`,
        id,
        days[0],
      ),
    );
    const sessions = all<{
      createdAt: string;
      expiresAt: string;
      updatedAt: string;
      userAgent: string | null;
      platform: string | null;
      version: string | null;
      lastSeen: number | null;
    }>(
      `SELECT s."createdAt", s."expiresAt", s."updatedAt", s."userAgent", c.platform, c.version, c.last_seen lastSeen
       FROM "session" s LEFT JOIN session_clients c ON c.session_id = s.id
       WHERE s."userId" = ? ORDER BY coalesce(c.last_seen, 0) DESC, s."createdAt" DESC LIMIT 20`,
      id,
    );
    const t = now();
    return {
      id: row.id,
      email: row.email,
      name: row.name,
      handle: row.handle,
      emailVerified: row.emailVerified === 1,
      suspended: false,
      admin: row.isAdmin === 1,
      betaTester: row.betaTester === 1,
      signedUp: row.createdAt,
      lastActive: iso(
        one<{ at: number | null }>(
          `SELECT max(last_at) at FROM user_activity WHERE user_id = ?`,
          id,
        ).at,
      ),
      providers: all<{ p: string }>(
        `SELECT DISTINCT "providerId" p FROM "account" WHERE "userId" = ? ORDER BY p`,
        id,
      ).map((provider) => provider.p),
      activity: days.map((day) => ({ day, events: activity.get(day)?.events ?? 0 })),
      counts: {
        ...one<{ pagesLive: number; pagesTrashed: number }>(
          `SELECT coalesce(sum(trashed = 0), 0) pagesLive, coalesce(sum(trashed != 0), 0) pagesTrashed
           FROM page_search_pages WHERE owner_id = ?`,
          id,
        ),
        favorites: 0,
        sections: 0,
        ...one<{ docs: number; docBytes: number }>(
          `SELECT count(*) docs, coalesce(sum(byte_size), 0) docBytes FROM documents WHERE owner_id = ?`,
          id,
        ),
        ...one<{ versions: number; versionBytes: number }>(
          `SELECT count(*) versions, coalesce(sum(length(v.editor_state) + length(v.state_vector)), 0) versionBytes
           FROM page_versions v JOIN documents d ON d.id = v.page_id WHERE d.owner_id = ?`,
          id,
        ),
        pagesEmbedded: count(
          `SELECT count(DISTINCT c.page_id) FROM page_chunks c JOIN documents d ON d.id = c.page_id WHERE d.owner_id = ?`,
          id,
        ),
        shareLinksActive: count(`SELECT count(*) FROM shares WHERE owner_id = ?`, id),
        shareLinksDisabled: 0,
        ownerOf: count(
          `SELECT count(DISTINCT m.doc_id) FROM document_members m JOIN documents d ON d.id = m.doc_id WHERE d.owner_id = ?`,
          id,
        ),
        memberOf: count(`SELECT count(*) FROM document_members WHERE user_id = ?`, id),
        invitesPending: count(`SELECT count(*) FROM invitations WHERE invitee_id = ?`, id),
        comments: count(`SELECT count(*) FROM discussion_comments WHERE author_id = ?`, id),
        suggestions: count(`SELECT count(*) FROM suggestions WHERE author_id = ?`, id),
        connections: count(`SELECT count(*) FROM connections WHERE user_id = ?`, id),
        notificationsUnread: count(
          `SELECT count(*) FROM notifications WHERE user_id = ? AND read_at IS NULL`,
          id,
        ),
        mcpClients: 0,
        mcpConsents: 0,
        mcpWrites30d: 0,
        mcpWritesTotal: 0,
      },
      media: all<{ kind: string; count: number; bytes: number }>(
        `SELECT kind, count(*) count, sum(size) bytes FROM media WHERE owner_id = ? AND status = 'ready'
         GROUP BY kind ORDER BY bytes DESC`,
        id,
      ),
      sessions: sessions.map((session) => {
        const client = session.platform
          ? { platform: session.platform, version: session.version }
          : clientOfUserAgent(session.userAgent);
        return {
          platform: client.platform,
          version: client.version,
          expired: Date.parse(session.expiresAt) <= t,
          createdAt: session.createdAt,
          lastSeen: iso(session.lastSeen) ?? session.updatedAt,
          userAgent: session.userAgent,
        };
      }),
      sessionsTotal: count(`SELECT count(*) FROM "session" WHERE "userId" = ?`, id),
    };
  }

  function funnel(window: "all" | "90" | "30") {
    const since = window === "all" ? "" : isoAgo(Number(window));
    const eligible = (days: number) =>
      count(
        `SELECT count(*) FROM "user" WHERE "createdAt" >= ? AND "createdAt" <= ?`,
        since,
        isoAgo(days),
      );
    const row = one<Record<string, number>>(
      `WITH cohort AS (
         SELECT u.id, u."emailVerified" verified, u.handle IS NOT NULL handle,
           EXISTS (SELECT 1 FROM page_search_pages p WHERE p.owner_id = u.id) page,
           (SELECT max(julianday(a.day) - julianday(substr(u."createdAt", 1, 10)))
              FROM user_activity a WHERE a.user_id = u.id) lastDay
         FROM "user" u WHERE u."createdAt" >= ?
       ), steps AS (
         SELECT 1 signedUp, verified = 1 verified, verified = 1 AND handle handle,
           verified = 1 AND handle AND page page,
           verified = 1 AND handle AND page AND coalesce(lastDay, 0) >= 7 active7,
           verified = 1 AND handle AND page AND coalesce(lastDay, 0) >= 30 active30
         FROM cohort
       )
       SELECT count(*) signedUp, coalesce(sum(verified), 0) verified, coalesce(sum(handle), 0) handle,
         coalesce(sum(page), 0) page, coalesce(sum(active7), 0) active7, coalesce(sum(active30), 0) active30
       FROM steps`,
      since,
    );
    const keys = ["signedUp", "verified", "handle", "page", "active7", "active30"] as const;
    const first = row.signedUp ?? 0;
    return {
      steps: keys.map((key, index) => {
        const users = row[key] ?? 0;
        const previous = index === 0 ? users : (row[keys[index - 1] as string] ?? 0);
        return { key, users, ofPrevious: share(users, previous), ofFirst: share(users, first) };
      }),
      eligible7: eligible(7),
      eligible30: eligible(30),
    };
  }

  function retention() {
    const weeks = 12;
    const today = Date.parse(`${utcDay(now())}T00:00:00Z`);
    const weekday = (new Date(today).getUTCDay() + 6) % 7;
    const thisMonday = today - weekday * DAY_MS;
    const firstMonday = thisMonday - (weeks - 1) * 7 * DAY_MS;
    const rows = byDay(
      all<{
        day: string;
        size: number;
        week1: number;
        week2: number;
        week4: number;
        week8: number;
      }>(
        `WITH cohort AS (
           SELECT u.id, julianday(substr(u."createdAt", 1, 10)) joined,
             date(substr(u."createdAt", 1, 10), '-' || ((CAST(strftime('%w', substr(u."createdAt", 1, 10)) AS INTEGER) + 6) % 7) || ' days') week
           FROM "user" u WHERE u."createdAt" >= ?
         ), weeksActive AS (
           SELECT DISTINCT c.id, c.week, CAST((julianday(a.day) - c.joined) / 7 AS INTEGER) n
           FROM cohort c JOIN user_activity a ON a.user_id = c.id AND a.day >= date(c.joined)
         )
         SELECT c.week day, count(DISTINCT c.id) size,
           (SELECT count(*) FROM weeksActive w WHERE w.week = c.week AND w.n = 1) week1,
           (SELECT count(*) FROM weeksActive w WHERE w.week = c.week AND w.n = 2) week2,
           (SELECT count(*) FROM weeksActive w WHERE w.week = c.week AND w.n = 4) week4,
           (SELECT count(*) FROM weeksActive w WHERE w.week = c.week AND w.n = 8) week8
         FROM cohort c GROUP BY c.week`,
        new Date(firstMonday).toISOString(),
      ),
    );
    return {
      weeks,
      cohorts: Array.from({ length: weeks }, (_, index) => {
        const weekStart = utcDay(firstMonday + index * 7 * DAY_MS);
        const row = rows.get(weekStart);
        return {
          weekStart,
          size: row?.size ?? 0,
          week1: row?.week1 ?? 0,
          week2: row?.week2 ?? 0,
          week4: row?.week4 ?? 0,
          week8: row?.week8 ?? 0,
        };
      }),
    };
  }

  function features() {
    const usersTotal = count(`SELECT count(*) FROM "user"`);
    const activeUsers = activeBetween(30, 0);
    const since = dayAgo(30);
    const byPlatform = (platforms: string) =>
      count(
        `SELECT count(DISTINCT user_id) FROM user_activity WHERE day > ? AND platform IN (SELECT value FROM json_each(?))`,
        since,
        platforms,
      );
    const used: [string, number][] = [
      ["shareLinks", count(`SELECT count(DISTINCT owner_id) FROM shares`)],
      [
        "sharing",
        count(
          `SELECT count(*) FROM (SELECT d.owner_id FROM document_members m JOIN documents d ON d.id = m.doc_id
           UNION SELECT user_id FROM document_members)`,
        ),
      ],
      ["comments", count(`SELECT count(DISTINCT author_id) FROM discussion_comments`)],
      ["suggestions", count(`SELECT count(DISTINCT author_id) FROM suggestions`)],
      ["connections", count(`SELECT count(DISTINCT user_id) FROM connections`)],
      ["sections", 0],
      ["favorites", 0],
      ["media", count(`SELECT count(DISTINCT owner_id) FROM media WHERE status = 'ready'`)],
      ["mcp", 0],
      [
        "semantic",
        count(
          `SELECT count(DISTINCT d.owner_id) FROM documents d WHERE d.id IN (SELECT DISTINCT page_id FROM page_chunks)`,
        ),
      ],
      ["web", byPlatform(`["web"]`)],
      ["mobile", byPlatform(`["ios","android"]`)],
      ["mac", byPlatform(`["mac"]`)],
    ];
    return {
      users: usersTotal,
      activeUsers,
      features: used
        .map(([key, users]) => ({
          key,
          users,
          ofAll: share(users, usersTotal),
          ofActive: share(users, activeUsers),
        }))
        .sort((a, b) => b.users - a.users),
    };
  }

  function database() {
    const tables = all<{ name: string; tableBytes: number; indexBytes: number }>(
      `SELECT coalesce(i.tbl_name, s.name) name,
         sum(CASE WHEN i.type = 'index' THEN 0 ELSE s.pgsize END) tableBytes,
         sum(CASE WHEN i.type = 'index' THEN s.pgsize ELSE 0 END) indexBytes
       FROM dbstat s LEFT JOIN sqlite_schema i ON i.name = s.name
       GROUP BY coalesce(i.tbl_name, s.name)`,
    );
    const rowsEstimate = (name: string): number | null => {
      const stat = db
        .prepare(`SELECT stat FROM sqlite_stat1 WHERE tbl = ? AND idx IS NULL`)
        .pluck()
        .get(name) as string | undefined;
      return stat ? Number(stat.split(" ")[0]) : null;
    };
    const hasStats = count(`SELECT count(*) FROM sqlite_schema WHERE name = 'sqlite_stat1'`) > 0;
    const listed = tables
      .map((table) => ({
        name: table.name,
        totalBytes: table.tableBytes + table.indexBytes,
        tableBytes: table.tableBytes,
        indexBytes: table.indexBytes,
        rowsEstimate: hasStats ? rowsEstimate(table.name) : null,
      }))
      .sort((a, b) => b.totalBytes - a.totalBytes);
    return {
      bytes: count(`SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()`),
      tableCount: count(`SELECT count(*) FROM sqlite_schema WHERE type = 'table'`),
      tables: listed.slice(0, 20),
    };
  }

  function growth() {
    const days = lastDays(now(), 90);
    const firstMs = Date.parse(`${days[0]}T00:00:00Z`);
    const perDay = (sql: string) => byDay(all<{ day: string; n: number }>(sql, firstMs));
    const media = perDay(
      `SELECT date(completed_at / 1000, 'unixepoch') day, sum(size) n FROM media
       WHERE status = 'ready' AND completed_at >= ? GROUP BY day`,
    );
    const versions = perDay(
      `SELECT date(created_at / 1000, 'unixepoch') day, sum(length(editor_state) + length(state_vector)) n
       FROM page_versions WHERE created_at >= ? GROUP BY day`,
    );
    const docs = perDay(
      `SELECT date(created_at / 1000, 'unixepoch') day, count(*) n FROM documents WHERE created_at >= ? GROUP BY day`,
    );
    return days.map((day) => ({
      day,
      mediaBytes: media.get(day)?.n ?? 0,
      versionBytes: versions.get(day)?.n ?? 0,
      newDocs: docs.get(day)?.n ?? 0,
    }));
  }

  function clients() {
    return all<{ platform: string; version: string | null; users: number; sessions: number }>(
      `SELECT platform, version, count(DISTINCT user_id) users, count(*) sessions FROM session_clients
       WHERE last_seen >= ? GROUP BY platform, version ORDER BY users DESC, sessions DESC LIMIT 20`,
      now() - 30 * DAY_MS,
    );
  }

  function embeddingBacklog() {
    return count(`SELECT count(*) FROM embedding_queue`);
  }

  return {
    overview,
    users,
    user,
    funnel,
    retention,
    features,
    database,
    growth,
    clients,
    embeddingBacklog,
  };
}

/** The statistics the admin routes read. */
export type AdminStats = ReturnType<typeof createAdminStats>;
