/** The users list's sortable columns. */
export type UserSortKey =
  | "email"
  | "name"
  | "handle"
  | "signedUp"
  | "lastActive"
  | "pages"
  | "docBytes"
  | "mediaBytes"
  | "mcpCalls30d";

export interface UsersQuery {
  sort: UserSortKey;
  dir: "asc" | "desc";
  q: string;
  page: number;
}

export type FunnelWindow = "all" | "90" | "30";

export interface DailyEntry {
  day: string;
  signups: number;
  activeUsers: number;
  pagesCreated: number;
  uploads: number;
  uploadBytes: number;
  mcpCalls: number;
}

export interface AdminOverview {
  generatedAt: string;
  totals: {
    users: {
      total: number;
      new30d: number;
      newPrev30d: number;
      verified: number;
      withHandle: number;
      suspended: number;
    };
    activity: {
      dau: number;
      dauPrev: number;
      wau: number;
      wauPrev: number;
      mau: number;
      mauPrev: number;
      lastWriteAt: string | null;
    };
    pages: { total: number; new30d: number; newPrev30d: number; live: number; trashed: number };
    docs: { total: number; bytes: number };
    versions: { total: number; bytes: number };
    media: { total: number; bytes: number; bytes30d: number; bytesPrev30d: number };
    sections: number;
    semantic: { pagesEmbedded: number; chunks: number };
    sharing: Record<
      | "shareLinksActive"
      | "shareLinksDisabled"
      | "memberships"
      | "membershipsPending"
      | "comments"
      | "commentThreads"
      | "suggestions"
      | "suggestionsOpen"
      | "connections"
      | "notifications"
      | "accessRequestsPending"
      | "reportsOpen"
      | "blocks",
      number
    >;
    mcp: Record<
      "calls30d" | "callsPrev30d" | "callsTotal" | "clients" | "consents" | "users30d",
      number
    >;
  };
  daily: DailyEntry[];
  splits: {
    platforms: { key: string; users: number }[];
    signIn: { key: string; users: number }[];
    mediaKinds: { key: string; bytes: number; items: number }[];
    mcpTools: { key: string; items: number }[];
  };
}

export interface AdminUserRow {
  id: string;
  email: string;
  emailVerified: boolean;
  suspended: boolean;
  name: string;
  handle: string | null;
  signedUp: string | null;
  lastActive: string | null;
  pages: number;
  docBytes: number;
  mediaBytes: number;
  mcpCalls30d: number;
  platforms: string[];
}

export interface AdminUsersPage {
  users: AdminUserRow[];
  total: number;
  pageSize?: number;
}

export interface BetaAnswer {
  admin: boolean;
  betaTester: boolean;
  beta: boolean;
}

export interface AdminUserDetail extends Partial<BetaAnswer> {
  id: string;
  email: string;
  name: string;
  handle: string | null;
  emailVerified: boolean;
  suspended: boolean;
  signedUp: string | null;
  lastActive: string | null;
  providers: string[];
  activity: { day: string; events: number }[];
  counts: Record<string, number>;
  media: { kind: string; count: number; bytes: number }[];
  sessions: {
    platform: string;
    version: string | null;
    expired: boolean;
    createdAt: string;
    lastSeen: string | null;
    userAgent: string | null;
  }[];
  sessionsTotal: number;
}

export interface AdminFunnel {
  steps: { key: string; users: number; ofPrevious: number | null; ofFirst: number | null }[];
  eligible7: number;
  eligible30: number;
}

export interface AdminRetention {
  weeks: number;
  cohorts: {
    weekStart: string;
    size: number;
    week1: number;
    week2: number;
    week4: number;
    week8: number;
  }[];
}

export interface AdminFeatures {
  users: number;
  activeUsers: number;
  features: { key: string; users: number; ofAll: number | null; ofActive: number | null }[];
}

export interface AdminHealth {
  process: { uptimeSeconds: number; startedAt: string; node: string; commit: string | null };
  database: {
    bytes: number;
    tableCount: number;
    tables: {
      name: string;
      totalBytes: number;
      tableBytes: number;
      indexBytes: number;
      rowsEstimate: number | null;
    }[];
  };
  embeddings: { enabled: boolean; backlog: number; oldestAt: string | null };
  errors: {
    since: string;
    hour5xx: number;
    total5xx: number;
    hour4xx: number;
    total4xx: number;
    groups: {
      group: string;
      hour5xx: number;
      total5xx: number;
      hour4xx: number;
      total4xx: number;
    }[];
  };
  growth: { day: string; mediaBytes: number; versionBytes: number; newDocs: number }[];
  clients: { platform: string; version: string | null; users: number; sessions: number }[];
}
