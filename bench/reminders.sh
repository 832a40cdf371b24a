#!/usr/bin/env bash
# Reminder scheduling on the server: lateness of 10,000 claims due within a minute over 1,000
# pages and of a lone one, 10,000 overdue claims fired at start, the timer with 10,000 claims a
# month away, and the notifications list of a person with 10,000 rows. Takes about two minutes.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT/server"
exec npx vite-node bench/reminderLoad.ts
