# What the screenshot scripts share (sourced by cue-screenshots.sh and hud-screenshots.sh): where
# the game and the pictures are, a scratch folder for the saves and finger scripts, and the two
# helpers below.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
game="$root/${BUILD:-build}/app/scrapworks/scrapworks"
out="$root/docs/screenshots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A player past the guided start: the three milestones and the event cameras already shown.
done_guided="FirstCarBuilt=1 FirstCarPlaced=1 FirstMoneyCollected=1 0=1 1=1 2=1 3=1 4=1 5=1"

# kept FILE: the committed copy is half the rendered size (ImageMagick), small enough to keep.
kept() {
    mogrify -resize 50% "$1"
    echo "wrote $1"
}

# save NAME KEY=VALUE...: a save holding just those keys.
save() {
    local name=$1
    shift
    python3 - "$work/$name.db" "$@" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")
db.executemany("INSERT INTO prefs VALUES(?, ?)", [tuple(kv.split("=")) for kv in sys.argv[2:]])
db.commit()
PY
}
