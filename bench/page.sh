#!/usr/bin/env bash
# Page surface figures in the web client: find on a 2,000-block page (opening, a keystroke) and
# placing 1,000 ink strokes; the server's backlinks among 10,000 pages and indexing a page's links.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run page/find/find.bench.ts page/ink/ink.bench.ts)
# The CRDT library warns on stderr while the fixtures are built; the figures are on stdout.
(cd "$ROOT/server" && npx vitest bench --run bench/backlinks.bench.ts 2>/dev/null)
