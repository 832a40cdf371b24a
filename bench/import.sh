#!/usr/bin/env bash
# Import figures: a 10,000-page archive the exporter writes, read, planned and built (pages/s and
# heap growth), readZip over a 200 MB archive (MB/s) and parseHtml over a 5 MB page (MB/s).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && NODE_OPTIONS=--expose-gc npx vitest bench --run import/import.bench.ts)
