#!/usr/bin/env bash
# Media session figures under Node: 1,000 images through the byte cache (stored, indexed and read
# back; in-memory bytes, so the cache's own bookkeeping is measured) and 1,000 ids resolved in
# batches. Prints figures and asserts nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run editor/media/mediaSession.bench.ts 2>/dev/null)
