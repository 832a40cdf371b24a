#!/usr/bin/env bash
# Workspace data figures: tree reading and building for 10,000 pages, and opening the local store
# and listing its dirty documents for 10,000 documents (fake IndexedDB under Node, not a browser).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../web"
npx vitest bench --run workspace/workspace.bench.ts
