#!/usr/bin/env bash
# Admin statistics over 100,000 users, a million activity rows and 200,000 documents: the
# overview, users pages by several sorts with and without a search, funnel, retention and one
# user's detail; then the query plan of any statement that scans a whole table.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/server" && npx vitest bench --run bench/adminStats.bench.ts)
