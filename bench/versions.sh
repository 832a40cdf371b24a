#!/usr/bin/env bash
# Version history figures: the word diff of two 2,000-block versions in the web client, and the
# server's list of 500 versions and restore of a 2,000-block page with a second client listening.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run page/versions/diff.bench.ts)
# The CRDT library warns on stderr while the editor writes new blocks; the figures are on stdout.
(cd "$ROOT/server" && npx vitest bench --run bench/versions.bench.ts 2>/dev/null)
