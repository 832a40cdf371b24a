#!/usr/bin/env bash
# Inbox figures: reading the items of an inbox page of 1,000 items, and ordering its review queue.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run inbox/inbox.bench.ts)
