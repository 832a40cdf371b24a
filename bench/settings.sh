#!/usr/bin/env bash
# Settings figures: search per keystroke over the rows under Node (median target: under 0.2 ms),
# and the settings window from its key to the first painted frame in headless Chromium through
# the built server (target: under 100 ms, the window's code included). Needs `npm run build`
# first. Prints timings; asserts nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run settings/bench)
(cd "$ROOT/e2e" && npx vitest bench --run settings/settingsWindow.bench.ts)
