#!/usr/bin/env bash
# window_test.sh GAME PATTERN — the game's desktop window, in a virtual X display:
#   - the window shows a picture (a screenshot of it is not all black),
#   - a click in the window reaches the game (a log line matches the extended regex PATTERN),
#   - the game ends by itself after a few game seconds with exit code 0 and its save written.
# Exits 77 (reported as skipped) when xvfb-run or the other X tools are not installed.
# Only a display or window that does not come up is retried; a wrong picture or a click
# that goes unanswered fails at once.
set -u

readonly GAME_SECONDS=4     # game time the window stays open; game time never outruns wall time
readonly ATTEMPTS=3

if [ "${1:-}" = "--inside-display" ]; then
    # Second stage: runs under xvfb-run. Exit codes: 0 pass, 1 fail, 75 try again.
    game=$2 pattern=$3 work=$4
    : >"$work/display-started"
    "$game" --seconds "$GAME_SECONDS" --save "$work/save.db" >"$work/game.log" 2>&1 &
    pid=$!
    finish() {  # code message
        [ -n "$2" ] && echo "window_test: $2"
        if kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
        exit "$1"
    }

    # The window: up to 30 s for it to appear.
    window=""
    for _ in $(seq 150); do
        window=$(xdotool search --name '^Scrapworks$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || finish 1 "the game exited without opening a window"
        sleep 0.2
    done
    [ -n "$window" ] || finish 75 "no window after 30 s"

    # A picture: retry while the first frames come up (an unmapped window cannot be captured).
    lit=0
    for _ in $(seq 20); do
        if import -window "$window" "png:$work/window.png" 2>/dev/null; then
            lit=$(convert "$work/window.png" -format '%[fx:mean>0.01]' info: 2>/dev/null)
            [ "$lit" = "1" ] && break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ "$lit" = "1" ] || finish 1 "the window stayed black (last capture: $work/window.png)"

    # A click a third of the way across and a quarter of the way down.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((WIDTH / 3)) $((HEIGHT / 4)) click 1
    answered=0
    for _ in $(seq 50); do
        if grep -Eq "$pattern" "$work/game.log"; then answered=1; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -Eq "$pattern" "$work/game.log" && answered=1
    [ "$answered" = "1" ] || finish 1 "no log line matching '$pattern' after a click"

    # A clean end: at most 60 s more.
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$pid" 2>/dev/null && finish 1 "the game did not end after $GAME_SECONDS game seconds"
    wait "$pid"
    code=$?
    [ "$code" = "0" ] || finish 1 "the game exited with code $code"
    [ -s "$work/save.db" ] || finish 1 "no save written"
    exit 0
fi

if [ $# -ne 2 ]; then
    echo "usage: $0 GAME PATTERN" >&2
    exit 2
fi
game=$1 pattern=$2
for tool in xvfb-run xdotool import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "window_test: skipped: $tool is not installed"
        exit 77
    fi
done
[ -x "$game" ] || { echo "window_test: no game at $game" >&2; exit 1; }

work=$(mktemp -d /tmp/scrapworks-window-XXXXXX)
for attempt in $(seq "$ATTEMPTS"); do
    rm -rf "${work:?}"/*
    # A random first display number keeps parallel runs from racing for the same one.
    xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 800x1100x24" \
        bash "$0" --inside-display "$game" "$pattern" "$work"
    code=$?
    if [ "$code" = "0" ]; then
        echo "window_test: passed (attempt $attempt)"
        rm -rf "$work"
        exit 0
    fi
    if [ "$code" != "75" ] && [ -e "$work/display-started" ]; then break; fi
    echo "window_test: attempt $attempt: the display or the window did not come up; trying again"
    sleep 1
done
echo "window_test: FAILED; the game's log ($work/game.log):"
cat "$work/game.log" 2>/dev/null
exit 1
