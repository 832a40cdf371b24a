#!/usr/bin/env bash
# Editor menu figures: slash filtering per keystroke under Node, then in headless Chromium through
# the built server "/" to a painted menu, a menu's first paint, one block-drag frame and a drop
# with the slide on a 2,000-block page. Needs `npm run build` first.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run editor/menus/menus.bench.ts)
(cd "$ROOT/e2e" && npx vitest bench --run editor/editorMenus.bench.ts)
