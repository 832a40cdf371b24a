#!/usr/bin/env bash
# Page editor figures: opening a 2,000-block page from the local store to the editor's first
# paint, and keystroke-to-paint latency at its end, in headless Chromium through the built server.
# Needs `npm run build` first.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/e2e" && npx vitest bench --run editor/pageEditor.bench.ts)
