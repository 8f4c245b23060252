#!/usr/bin/env bash
# make balance: the scripted player and the guided player (--bot guided) on fresh saves for an
# hour of game time on each of several seeds (side by side, JOBS at a time), then docs/balance.md
# and its plot from their reports.
#   tools/balance.sh GAME PYTHON JOBS SECONDS SEED...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=$1 python=$2 jobs=$3 seconds=$4
shift 4
runs=$(mktemp -d /tmp/scrapworks-balance-XXXXXX)
trap 'rm -rf "$runs"' EXIT
echo "balance: $# runs of $seconds s of game time, $jobs at a time"
printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
  "'$game' --headless --bot --seconds '$seconds' --seed {} --save '$runs/save-{}.db' --report '$runs/run-{}.csv' > '$runs/log-{}.txt' 2>&1 || { echo 'balance: seed {} failed:'; tail -n 5 '$runs/log-{}.txt'; exit 255; }"
# The guided player (it plays by what the screen shows) over the same seeds, each on its own save.
printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
  "'$game' --headless --bot guided --seconds '$seconds' --seed {} --save '$runs/guided-save-{}.db' --report '$runs/guided-{}.csv' > '$runs/guided-log-{}.txt' 2>&1 || { echo 'balance: guided seed {} failed:'; tail -n 5 '$runs/guided-log-{}.txt'; exit 255; }"
"$python" "$root/tools/balance.py" --seconds "$seconds" --markdown "$root/docs/balance.md" --plot "$root/docs/balance.png" \
  --guided "$runs"/guided-[0-9]*.csv -- "$runs"/run-*.csv
echo "balance: wrote docs/balance.md and docs/balance.png"
