#!/usr/bin/env bash
# Renders the screenshots of the cues at a glance into docs/screenshots/ (the trail, a building
# the wallet covers, a lane to fill with its "Park it!" sign, a full stack, the see-through
# column, the country at the world's edge). Each starts from a save written for it, then plays a
# few seconds headless with a scripted finger, at a phone's size, and is kept at half that.
# Needs python3 (for the saves), ImageMagick and a build (`make screenshots` runs this).
. "$(dirname "$0")/screenshot-kit.sh"
# shot NAME SECONDS "SCRIPT LINES": plays the save NAME and writes docs/screenshots/NAME.png.
shot() {
    printf '%b' "$3" > "$work/$1.txt"
    "$game" --headless --seconds "$2" --save "$work/$1.db" --input "$work/$1.txt" \
        --screenshot "$out/$1.png" --size 1080x1920 > /dev/null
    kept "$out/$1.png"
}

save cue-trail 1=1
shot cue-trail 5.5 ""
save cue-building $done_guided gold=300
shot cue-building 3.5 "0.5 down 540 900\n0.6 move 380 700\n2.6 up\n"
save cue-lane $done_guided CarCount=1 Car0=0 301moneyCount=51
shot cue-lane 5.6 "0.5 down 540 900\n0.6 move 800 900\n3.4 move 700 1100\n5.2 up\n"
save cue-column $done_guided enginePartCount=30
shot cue-column 1.4 "0.5 down 540 700\n0.6 move 540 1000\n1.4 up\n"
save cue-edge 1=1
shot cue-edge 6 "4.5 key 1\n"

# The guidance itself, at a phone's size and a landscape window's. guided NAME SECONDS SIZE: the
# guided player (it plays by what the screen shows) from the save NAME, for SECONDS.
guided() {
    "$game" --headless --bot guided --seconds "$2" --save "$work/$1.db" --screenshot "$out/$1.png" --size "$3" > /dev/null
    kept "$out/$1.png"
}
# The arrow on the drag strip's pad, the worker on his way to it along the trail.
save guide-arrow-pad FirstCarBuilt=1 CarCount=1 Car0=0 1=1 3=1 4=1
guided guide-arrow-pad 10.5 1080x1920
save guide-arrow-pad-landscape FirstCarBuilt=1 CarCount=1 Car0=0 1=1 3=1 4=1
guided guide-arrow-pad-landscape 10.5 1920x1080
# The quiet guide: gold for the snack bar, which stands off the screen at the start: the trail
# and the edge marker pointing its way.
save cue-guide-marker $done_guided gold=290 2010=0
shot cue-guide-marker 1.5 ""
save cue-guide-marker-landscape $done_guided gold=290 2010=0
"$game" --headless --seconds 1.5 --save "$work/cue-guide-marker-landscape.db" --screenshot "$out/cue-guide-marker-landscape.png" --size 1920x1080 > /dev/null
kept "$out/cue-guide-marker-landscape.png"
