#!/usr/bin/env bash
# Renders the screenshots of the first seconds and the HUD's moments into docs/screenshots/, each
# at a portrait phone (1080x1920) and a landscape window (1920x1080): the floating stick while
# dragging, the "Drag to move" hint, a building's banner, a money stack collected (the "+N" beside
# the total and the burst), greyed-out robot cards with a refused press answered, and a refused
# car tap in the track panel. Each starts from
# a save written for it and plays a few seconds headless with a scripted finger; each is kept at
# half the rendered size. Needs python3, ImageMagick and a build (`make screenshots` runs this).
. "$(dirname "$0")/screenshot-kit.sh"
# script WIDTH HEIGHT EVENTS: the finger for that screen. Events, ';' between them:
#   T drag DX DY   finger down in the middle, then moved by DX, DY shares of the screen's width and
#                  height (the steering reads them so: the same shares walk the same way on any shape)
#   T move DX DY   the held finger moved to DX, DY (the same shares) from the middle
#   T up
#   T tap X Y      a tap at overlay reference pixels X from the bottom centre, Y up from the bottom
script() {
    python3 - "$1" "$2" "$3" <<'PY'
import sys
w, h, events = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
scale = min(w / 1080, h / 1920)
for event in filter(None, (e.strip() for e in events.split(";"))):
    t, what, *rest = event.split()
    t = float(t)
    if what == "drag":
        dx, dy = float(rest[0]) * w, float(rest[1]) * h
        print(f"{t} down {w / 2:.0f} {h / 2:.0f}")
        print(f"{t + 0.1} move {w / 2 + dx:.0f} {h / 2 + dy:.0f}")
    elif what == "move":
        dx, dy = float(rest[0]) * w, float(rest[1]) * h
        print(f"{t} move {w / 2 + dx:.0f} {h / 2 + dy:.0f}")
    elif what == "up":
        print(f"{t} up")
    elif what == "tap":
        x, y = (float(v) for v in rest)
        print(f"{t} down {w / 2 + x * scale:.0f} {y * scale:.0f}")
        print(f"{t + 0.05} up")
PY
}
# shot NAME SAVE SECONDS EVENTS: plays SAVE in both shapes: docs/screenshots/NAME.png and NAME-landscape.png.
shot() {
    local name=$1 base=$2 seconds=$3 events=$4
    for size in 1080x1920 1920x1080; do
        local w=${size%x*} h=${size#*x} file="$out/$name.png"
        [ "$size" = 1920x1080 ] && file="$out/$name-landscape.png"
        cp "$work/$base.db" "$work/run.db"
        script "$w" "$h" "$events" > "$work/$name.txt"
        "$game" --headless --seconds "$seconds" --save "$work/run.db" --input "$work/$name.txt" \
            --screenshot "$file" --size "$size" > /dev/null
        kept "$file"
    done
}

save fresh FirstCarPlaced=0
shot stick-drag fresh 4 "3 drag 0.0875 0.0984"
shot move-hint fresh 2.5 ""
# The cheapest plot by the robot, east of the gate, 400 gold in hand: it opens as the worker walks on.
save banner $done_guided gold=400
shot banner banner 6.6 "0.5 drag 0.2 -0.012; 5.4 up"
# The drag strip's stack holds bills worth 2 each (a car parked in lane 0): walked into, then
# the popup lands beside the gold counter and coins burst out of it.
save collect $done_guided 301moneyCount=20 2010=1 gold=120
shot collect collect 7.6 "0.5 drag 0.23 0.056; 6.1 up"
# A newcomer on the robot's pad: only the first car can be built; the third is tapped anyway.
save robot FirstCarPlaced=0
shot refused-card robot 4.3 "0.5 drag 0.2426 0.0339; 3.2 up; 4.0 tap 0 193"
# On the drag strip's pad with a car of the model already racing in lane 0: lane 0 is tapped,
# then that car: refused, with the word above the card.
save same-car $done_guided 2010=2 CarCount=1 Car0=2
shot refused-same-car same-car 8.4 "0.5 drag 0.2027 0.0817; 5.6 move 0.1625 0.1069; 6.6 move 0.02 0.06; 7.0 up; 7.8 tap -101 479; 8.1 tap 0 189"
