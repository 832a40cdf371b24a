#!/usr/bin/env bash
# Desktop web client figures: a host drop to the web client's "saved" answer, for a text and a
# 10 MB image, with the heap after the image drops, in headless Chromium as window "main" with a
# stand-in host, through the built server. Needs `npm run build` first. Prints figures, asserts
# nothing. Start to window "main" on screen is in bench/host.sh, the host's side of a drop in
# bench/host-notch.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/e2e" && npx vitest bench --run desktop/dropCapture.bench.ts)
