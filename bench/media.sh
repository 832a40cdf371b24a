#!/usr/bin/env bash
# Media figures. Under Node: 1,000 images through the byte cache (stored, indexed and read back;
# in-memory bytes, so the cache's own bookkeeping is measured) and 1,000 ids resolved in batches.
# The server: a 200 MB PUT to a signed upload address on loopback, its rate and memory. Headless
# Chromium through the built server: 100 cached pictures painted offline. Prints figures and
# asserts nothing; needs `npm run build` first.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run editor/media/mediaSession.bench.ts 2>/dev/null)
(cd "$ROOT/server" && npx vitest bench --run bench/mediaPut.bench.ts 2>/dev/null)
(cd "$ROOT/e2e" && npx vitest bench --run media/mediaOffline.bench.ts)
