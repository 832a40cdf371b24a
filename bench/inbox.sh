#!/usr/bin/env bash
# Inbox figures: reading the items of an inbox page of 1,000 items and ordering its review queue
# under Node, and, in headless Chromium through the built server with an inbox of 1,000 items,
# /inbox's first card, the next card after Done and a paste to its card. Needs `npm run build`
# first. Prints figures, asserts nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run inbox/inbox.bench.ts)
(cd "$ROOT/e2e" && npx vitest bench --run inbox/inboxReview.bench.ts)
