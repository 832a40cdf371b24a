#!/usr/bin/env bash
# Workspace export figures: 10,000 pages of about 2 KB (deflated) and 200 media of 1 MiB (stored)
# written into a sink that only counts, with pages/s, MB/s and the largest heap growth seen.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run backup/archive/exportWorkspace.bench.ts)
