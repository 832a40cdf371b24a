#!/usr/bin/env bash
# Tabs and panes figures: the layout reducer over 10,000 random actions and the restore of a
# 4 x 50 x 50 stored layout under Node, and a switch between two open tabs to paint in headless
# Chromium through the built server. Needs `npm run build` first. Prints figures, asserts nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run navigation/layout/layout.bench.ts)
(cd "$ROOT/e2e" && npx vitest bench --run tabs/tabSwitch.bench.ts)
