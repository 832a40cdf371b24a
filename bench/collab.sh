#!/usr/bin/env bash
# Discussion figures: the suggestion diff of 2,000-block pages (one changed word, a wholly
# different fork) and suggesting on one (the overlay after each of a burst of keystrokes, a burst
# of pushes, the margin's layout) under Node; the server's answer for a page with 500 threads and
# 2,000 comments, and its decision of a suggestion; in headless Chromium through the built server,
# the editor's discussion layer redrawing 200 threads on a 2,000-block page and the comments panel
# opening with 300 items; a published 2,000-block page rendered signed out, and inherited roles in
# a 10,000-page tree.
# Needs `npm run build` first.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The CRDT library warns on stderr while the editor writes new blocks; the figures are on stdout.
(cd "$ROOT/web" && npx vitest bench --run collab/suggestionDiff.bench.ts collab/suggesting.bench.ts 2>/dev/null)
(cd "$ROOT/server" && npx vitest bench --run bench/discussion.bench.ts bench/publicPage.bench.ts 2>/dev/null)
(cd "$ROOT/e2e" && npx vitest bench --run collab/discussionLayer.bench.ts collab/commentsPanel.bench.ts)
(cd "$ROOT/server" && npx vite-node bench/inheritanceBench.ts)
