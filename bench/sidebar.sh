#!/usr/bin/env bash
# Sidebar figures over 10,000 pages in 5 sections under Node and jsdom: building the section
# trees, the first render of the sections, expanding a page of 1,000 children, and one drag-over's
# position and drop rule. Prints figures, asserts nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run navigation/sidebar/sidebar.bench.ts)
