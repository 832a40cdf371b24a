#!/usr/bin/env bash
# Editor model figures under Node: deriving the plain text and Markdown of a 2,000-block page,
# and loading that page from its shared-document state into a headless editor.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The CRDT library warns on stderr while the framework writes new blocks; the figures are on stdout.
(cd "$ROOT/web" && npx vitest bench --run editor/editor.bench.ts 2>/dev/null)
