#!/usr/bin/env bash
# The scene and a mouse drag: on the title screen the goal flickers near the
# top centre and the ragdoll (its echo drawn over it) lies at the bottom left,
# where it fell from near (10, 511); pressed on one of its bodies and dragged
# up and to the right, it shows up there while the button is held. Shapes
# are found as pixels that differ from the background; no colour is assumed.
source "$(dirname "$0")/lib.sh"
e2e_init play_mouse_drag "$@"
e2e_start_display
e2e_start_sound_server

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
sleep 2

# solid_pixels PNG X Y W H: prints "x y" (window pixels) of each pixel in
# the box whose whole 3x3 neighbourhood differs from the background, the
# picture's most common colour. One-pixel lines vanish. The colours drift,
# at times close to the background: the fuzz is small.
solid_pixels() {
    local png=$1 x=$2 y=$3 w=$4 h=$5 background
    background=$(convert "$png" -format %c histogram:info:- | sort -rn | head -n 1 |
        grep -o 'srgb([0-9,]*)\|gray([0-9]*)\|#[0-9A-Fa-f]\{6\}' | head -n 1)
    convert "$png" -crop "${w}x${h}+${x}+${y}" +repage -fuzz 3% -fill black -opaque "$background" \
        -fill white +opaque black -colorspace gray -morphology Erode Square:1 -depth 8 txt:- |
        awk -F'[,: ]+' -v x="$x" -v y="$y" 'NR > 1 && $0 ~ /#FFFFFF|gray\(255\)|white/ { print $1 + x, $2 + y }'
}

# differing_pixels PNG X Y W H: how many pixels of the box differ from the
# background, the picture's most common colour.
differing_pixels() {
    local png=$1 background
    background=$(convert "$png" -format %c histogram:info:- | sort -rn | head -n 1 |
        grep -o 'srgb([0-9,]*)\|gray([0-9]*)\|#[0-9A-Fa-f]\{6\}' | head -n 1)
    convert "$png" -crop "${4}x${5}+${2}+${3}" +repage -fuzz 3% -fill black -opaque "$background" \
        -fill white +opaque black -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}

# The bottom left, above the clock bar and its text; the best of a few
# screenshots.
count=0
for shot in 1 2 3 4; do
    e2e_screenshot "$E2E_TMP/resting-$shot.png"
    solid_pixels "$E2E_TMP/resting-$shot.png" 0 560 90 162 >"$E2E_TMP/solid-$shot"
    if [ "$(wc -l <"$E2E_TMP/solid-$shot")" -gt "$count" ]; then
        count=$(wc -l <"$E2E_TMP/solid-$shot")
        cp "$E2E_TMP/solid-$shot" "$E2E_TMP/resting-solid"
        cp "$E2E_TMP/resting-$shot.png" "$E2E_ARTIFACTS/mouse-drag-before.png"
    fi
    sleep 0.3
done
e2e_log "ragdoll at rest: $count solid pixels at the bottom left"
[ "$count" -ge 5 ] || e2e_fail "no ragdoll found at the bottom left"

# The goal, radius 55 to 69 around (202..270, 10..50): its fill takes a new
# random colour and opacity every frame, so the best of the shots counts.
goal=0
for shot in 1 2 3 4; do
    pixels=$(differing_pixels "$E2E_TMP/resting-$shot.png" 150 0 173 125)
    [ "$pixels" -gt "$goal" ] && goal=$pixels
done
e2e_log "goal: $goal differing pixels near the top centre"
[ "$goal" -ge 3000 ] || e2e_fail "no goal drawn near the top centre"
# Left of the title screen's small text, right of the line to the goal.
target_x=140
target_y=560
target_box="$((target_x - 40)) $((target_y - 35)) 80 70"
# shellcheck disable=SC2086
empty=$(solid_pixels "$E2E_ARTIFACTS/mouse-drag-before.png" $target_box | wc -l)
[ "$empty" -lt 5 ] || e2e_fail "$empty solid pixels around ($target_x, $target_y) before the drag"

# The echo ragdoll is drawn there too but cannot be grabbed, and a thin limb
# is easy to miss: try the topmost solid pixel (the head, as it sits), the
# one nearest the middle, the leftmost and the rightmost.
awk '{ sx += $1; sy += $2; n++; x[n] = $1; y[n] = $2 }
    END { mx = sx / n; my = sy / n; mid = top = left = right = 1
          for (i = 1; i <= n; i++) {
              if ((x[i] - mx) ^ 2 + (y[i] - my) ^ 2 < (x[mid] - mx) ^ 2 + (y[mid] - my) ^ 2) mid = i
              if (y[i] < y[top]) top = i
              if (x[i] < x[left]) left = i
              if (x[i] > x[right]) right = i }
          print x[top], y[top]; print x[mid], y[mid]; print x[left], y[left]; print x[right], y[right] }' \
    "$E2E_TMP/resting-solid" >"$E2E_TMP/grab-points"

near=0
while read -r grab_x grab_y; do
    e2e_expect_running "during the drag"
    e2e_focus
    xdotool mousemove --window "$E2E_WIN" "$grab_x" "$grab_y" || e2e_fail "xdotool cannot move the mouse"
    sleep 0.2
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --window "$E2E_WIN" $((grab_x + (target_x - grab_x) * step / 10)) \
            $((grab_y + (target_y - grab_y) * step / 10))
        sleep 0.1
    done
    sleep 1
    for shot in 1 2 3; do
        e2e_screenshot "$E2E_TMP/dragged.png"
        # shellcheck disable=SC2086
        here=$(solid_pixels "$E2E_TMP/dragged.png" $target_box | wc -l)
        if [ "$here" -gt "$near" ]; then
            near=$here
            cp "$E2E_TMP/dragged.png" "$E2E_ARTIFACTS/mouse-drag-held.png"
        fi
        sleep 0.3
    done
    xdotool mouseup 1
    e2e_log "grabbed at ($grab_x, $grab_y): $near solid pixels around ($target_x, $target_y)"
    [ "$near" -ge 5 ] && break
    sleep 1
done <"$E2E_TMP/grab-points"
[ "$near" -ge 5 ] || e2e_fail "the ragdoll did not follow the mouse to ($target_x, $target_y)"

e2e_expect_running "after the drag"
e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_log "ok"
