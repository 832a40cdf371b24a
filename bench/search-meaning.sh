#!/usr/bin/env bash
# Search-by-meaning figures: on the device in headless Chromium (a query over 10,000 pages of 4
# chunks of 384 dimensions, building that index from the browser database, a 10,000-page feed
# catch-up over loopback, a 300 MB model download with hashing) and on the server (query times
# over the same number of pages, embedding throughput). Needs `npm run build` first. Prints
# figures and asserts nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/e2e" && npx vitest bench --run search/meaningDevice.bench.ts)
(cd "$ROOT/server" && npx vite-node bench/semanticBench.ts)
