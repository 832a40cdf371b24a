#!/usr/bin/env bash
# Editor input and output figures under Node for a 2,000-block page: exporting it (Markdown,
# plain text, HTML, word count), converting a Markdown file of that size for import, and the
# Markdown paste detector over it; and inline-markup import of one 10, 50 and 100 KB line.
# Prints figures and asserts nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The CRDT library warns on stderr while the framework writes new blocks; the figures are on stdout.
(cd "$ROOT/web" && npx vitest bench --run editor/export/editorIo.bench.ts 2>/dev/null)
