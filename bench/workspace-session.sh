#!/usr/bin/env bash
# Workspace session figures: the cost of keeping the page lists current after one edit of a
# 10,000-page workspace, of reading them unchanged, and of the Trash screen's rows.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run workspace/session.bench.ts)
