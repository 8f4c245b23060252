#!/usr/bin/env bash
# window_test.sh GAME PATTERN — the game's desktop window, in a virtual X display:
#   - the window shows a picture (a screenshot of it is not all black),
#   - a key and a click in the window reach the game: F1 opens the developer panel and a click
#     on its first button runs that action (GiveMoney), whose effect is saved,
#   - the game ends by itself after a few game seconds with exit code 0 and its save written,
#   - the next launch on that save shows the action's effect (a log line matches the extended
#     regex PATTERN).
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
    # NOTE: under the sanitizers the X / GL driver leaks a few hundred bytes at exit, from a
    # module it has already unloaded (so it cannot be suppressed by name); the same happens with
    # an empty scene. The headless runs keep the leak check on the game's own code.
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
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
        if ! kill -0 "$pid" 2>/dev/null; then
            # A virtual display that went away under the game (another one raced for its
            # number) is the display's fault, not the game's: try again on a fresh one.
            grep -q 'Failed to open display' "$work/game.log" && finish 75 "the display went away before the window opened"
            finish 1 "the game exited without opening a window"
        fi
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

    # F1 with the pointer over the window (the key goes where the pointer is), then a click in
    # the middle of the developer panel's first button, at the left under the counters' band
    # (DebugPanel::ButtonBox: 10% of the height left clear by the game on a 9:16 window, then a
    # margin of 0.3 x 4.5% of the height, 40% of the width wide, 4.5% of the height tall). A
    # click that came in upside down would land at the bottom and miss it.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2))
    sleep 0.2
    xdotool key F1
    sleep 0.5
    xdotool mousemove --window "$window" $((WIDTH / 5 + HEIGHT * 135 / 10000)) $((HEIGHT * 1360 / 10000)) click 1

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

    # What the click did, as the next launch sees it.
    "$game" --headless --seconds 0.5 --save "$work/save.db" >"$work/next.log" 2>&1
    grep -Eq "$pattern" "$work/next.log" || finish 1 "no log line matching '$pattern' at the next launch after the click"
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
[ -e "$work/next.log" ] && { echo "window_test: the next launch's log:"; cat "$work/next.log"; }
exit 1
