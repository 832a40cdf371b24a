#!/usr/bin/env bash
# Typed-table figures under Node: the view order of a 500 x 10 table (target under 2 ms) and the
# same view read from a headless editor.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run editor/tables/typed/typedTables.bench.ts)
