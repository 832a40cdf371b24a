import type { FastifyInstance } from "fastify";

interface GroupCounts {
  total5xx: number;
  total4xx: number;
  /** The times of this hour's errors, oldest first. */
  recent5xx: number[];
  recent4xx: number[];
}

const HOUR_MS = 3_600_000;

/** The route group of a path: "/api/sync/abc" is "sync"; anything outside the API is "web". */
export function routeGroupOf(url: string): string {
  const match = /^\/api\/([a-z0-9-]+)/i.exec(url);
  return match?.[1]?.toLowerCase() ?? "web";
}

/** Counts 4xx and 5xx answers by route group since the server started; kept in memory only. */
export class ErrorCounts {
  readonly since: number;
  private readonly groups = new Map<string, GroupCounts>();

  constructor(private readonly now: () => number) {
    this.since = now();
  }

  record(url: string, status: number): void {
    if (status < 400) return;
    const name = routeGroupOf(url);
    let group = this.groups.get(name);
    if (!group) {
      group = { total5xx: 0, total4xx: 0, recent5xx: [], recent4xx: [] };
      this.groups.set(name, group);
    }
    const at = this.now();
    if (status >= 500) {
      group.total5xx += 1;
      group.recent5xx.push(at);
    } else {
      group.total4xx += 1;
      group.recent4xx.push(at);
    }
    this.prune(group, at);
  }

  private prune(group: GroupCounts, at: number): void {
    for (const list of [group.recent5xx, group.recent4xx]) {
      while (list.length > 0 && at - (list[0] ?? at) >= HOUR_MS) list.shift();
    }
  }

  snapshot() {
    const at = this.now();
    const groups = [...this.groups.entries()].map(([group, counts]) => {
      this.prune(counts, at);
      return {
        group,
        hour5xx: counts.recent5xx.length,
        total5xx: counts.total5xx,
        hour4xx: counts.recent4xx.length,
        total4xx: counts.total4xx,
      };
    });
    groups.sort((a, b) => b.total5xx - a.total5xx || b.total4xx - a.total4xx);
    const sum = (key: "hour5xx" | "total5xx" | "hour4xx" | "total4xx") =>
      groups.reduce((total, group) => total + group[key], 0);
    return {
      since: new Date(this.since).toISOString(),
      hour5xx: sum("hour5xx"),
      total5xx: sum("total5xx"),
      hour4xx: sum("hour4xx"),
      total4xx: sum("total4xx"),
      groups,
    };
  }

  /** Counts every answer the app sends from now on. */
  attach(app: FastifyInstance): void {
    app.addHook("onResponse", async (request, reply) => {
      this.record(request.url, reply.statusCode);
    });
  }
}
