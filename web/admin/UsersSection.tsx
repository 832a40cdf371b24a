import { ArrowDown, ArrowUp, ChevronLeft, ChevronRight } from "lucide-react";
import { useState } from "react";
import { fetchAdminUsers } from "./adminApi";
import { useAdminData } from "./adminStatus";
import type { AdminUserRow, UserSortKey } from "./adminTypes";
import { Panel } from "./charts";
import { agoLabel, dateLabel, formatBytes, formatCount, platformLabel } from "./format";
import { useDebouncedValue } from "./useDebouncedValue";
import { FIRST_USERS_VIEW, pageCount, sortByColumn, type UsersView } from "./usersSort";

const SEARCH_DELAY_MS = 300;

interface Column {
  title: string;
  width: number;
  sort?: UserSortKey;
  numeric?: boolean;
  cell: (user: AdminUserRow) => React.ReactNode;
}

const COLUMNS: readonly Column[] = [
  {
    title: "Email",
    width: 240,
    sort: "email",
    cell: (user) => {
      const notes = [!user.emailVerified && "not verified", user.suspended && "suspended"].filter(
        Boolean,
      );
      return (
        <div className="flex min-w-0 flex-col">
          <span className="truncate text-foreground">{user.email}</span>
          {notes.length > 0 && (
            <span className="text-xs text-muted-foreground">{notes.join(" · ")}</span>
          )}
        </div>
      );
    },
  },
  { title: "Name", width: 150, sort: "name", cell: (user) => user.name || "–" },
  {
    title: "Username",
    width: 130,
    sort: "handle",
    cell: (user) => (user.handle ? `@${user.handle}` : "–"),
  },
  { title: "Signed up", width: 110, sort: "signedUp", cell: (user) => dateLabel(user.signedUp) },
  {
    title: "Last active",
    width: 110,
    sort: "lastActive",
    cell: (user) => agoLabel(user.lastActive),
  },
  {
    title: "Pages",
    width: 70,
    sort: "pages",
    numeric: true,
    cell: (user) => formatCount(user.pages),
  },
  {
    title: "Doc data",
    width: 90,
    sort: "docBytes",
    numeric: true,
    cell: (user) => formatBytes(user.docBytes),
  },
  {
    title: "Media",
    width: 90,
    sort: "mediaBytes",
    numeric: true,
    cell: (user) => formatBytes(user.mediaBytes),
  },
  {
    title: "MCP 30 d",
    width: 80,
    sort: "mcpCalls30d",
    numeric: true,
    cell: (user) => formatCount(user.mcpCalls30d),
  },
  {
    title: "Platforms",
    width: 160,
    cell: (user) =>
      user.platforms.length > 0 ? user.platforms.map(platformLabel).join(", ") : "–",
  },
];

const TABLE_WIDTH = COLUMNS.reduce((sum, column) => sum + column.width, 0);

/** The searchable, sortable list of users; a row opens that user's panel. */
export function UsersSection({
  reload,
  onOpen,
}: {
  reload: number;
  onOpen: (userId: string) => void;
}) {
  const [view, setView] = useState<UsersView>(FIRST_USERS_VIEW);
  const [typed, setTyped] = useState("");
  const [search, setSearch] = useState("");
  const settled = useDebouncedValue(typed.trim(), SEARCH_DELAY_MS);
  if (settled !== search) {
    setSearch(settled);
    setView((current) => ({ ...current, page: 1 }));
  }
  const users = useAdminData(
    (signal) =>
      fetchAdminUsers({ sort: view.sort, dir: view.dir, q: search, page: view.page }, signal),
    [view.sort, view.dir, view.page, search, reload],
  );
  const pageSize = users.data?.pageSize ?? 50;
  const total = users.data?.total ?? 0;
  const pages = pageCount(total, pageSize);
  const rows = users.data?.users ?? [];

  return (
    <Panel
      id="admin-users"
      title="Users"
      right={users.data ? `${formatCount(total)}${search ? " found" : " in all"}` : undefined}
    >
      <input
        type="search"
        value={typed}
        onChange={(event) => setTyped(event.target.value)}
        placeholder="Search by email"
        aria-label="Search by email"
        className="h-9 w-full max-w-sm rounded-md border border-input bg-transparent px-3 text-sm text-foreground outline-none placeholder:text-muted-foreground focus-visible:ring-[3px] focus-visible:ring-ring/50"
      />
      <div className="overflow-x-auto">
        <div style={{ minWidth: TABLE_WIDTH }} className={users.loading ? "opacity-60" : undefined}>
          <div
            role="row"
            className="flex border-b border-border pb-2 text-xs font-medium text-muted-foreground"
          >
            {COLUMNS.map((column) => {
              const sorted = column.sort !== undefined && view.sort === column.sort;
              const Arrow = view.dir === "asc" ? ArrowUp : ArrowDown;
              const align = column.numeric ? "justify-end text-right" : "";
              return (
                <div
                  key={column.title}
                  role="columnheader"
                  style={{ width: column.width }}
                  className="shrink-0 px-2"
                >
                  {column.sort ? (
                    <button
                      type="button"
                      aria-sort={
                        sorted ? (view.dir === "asc" ? "ascending" : "descending") : undefined
                      }
                      onClick={() =>
                        setView((current) => sortByColumn(current, column.sort as UserSortKey))
                      }
                      className={`flex w-full items-center gap-1 hover:text-foreground ${align} ${sorted ? "text-foreground" : ""}`}
                    >
                      {column.title}
                      {sorted && <Arrow size={12} aria-hidden />}
                    </button>
                  ) : (
                    column.title
                  )}
                </div>
              );
            })}
          </div>
          {rows.map((user) => (
            <button
              key={user.id}
              type="button"
              aria-label={`Open ${user.email}`}
              onClick={() => onOpen(user.id)}
              className="flex w-full items-center border-b border-border py-2 text-left text-sm hover:bg-accent"
            >
              {COLUMNS.map((column) => (
                <div
                  key={column.title}
                  style={{ width: column.width }}
                  className={`min-w-0 shrink-0 truncate px-2 ${column.numeric ? "text-right tabular-nums" : ""} text-muted-foreground first:text-foreground`}
                >
                  {column.cell(user)}
                </div>
              ))}
            </button>
          ))}
        </div>
      </div>
      {rows.length === 0 && !users.loading && (
        <p className="text-sm text-muted-foreground">
          {users.error
            ? "Could not load the users."
            : search
              ? "No user has an email with this text."
              : "No users yet."}
        </p>
      )}
      <footer className="flex items-center justify-end gap-2 text-sm text-muted-foreground">
        <span>
          Page {view.page} of {pages}
        </span>
        <button
          type="button"
          aria-label="Previous page"
          disabled={view.page <= 1 || users.loading}
          onClick={() => setView((current) => ({ ...current, page: current.page - 1 }))}
          className="rounded p-1 hover:bg-accent disabled:opacity-40"
        >
          <ChevronLeft size={16} />
        </button>
        <button
          type="button"
          aria-label="Next page"
          disabled={view.page >= pages || users.loading}
          onClick={() => setView((current) => ({ ...current, page: current.page + 1 }))}
          className="rounded p-1 hover:bg-accent disabled:opacity-40"
        >
          <ChevronRight size={16} />
        </button>
      </footer>
    </Panel>
  );
}
