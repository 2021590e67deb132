#!/usr/bin/env bash
# Upper-case S saves the window as data/0.png, then data/1.png, 473 by 761
# pixels, the right way up; lower-case s saves nothing. The game runs in a
# scratch folder whose data/qstkmedia links to the real media, so the
# repository's data/ stays clean.
source "$(dirname "$0")/lib.sh"
e2e_init play_screenshot_key "$@"
e2e_start_display
e2e_start_sound_server

workdir=$(e2e_scratch_workdir) || exit 1
e2e_start_game "$workdir"
e2e_wait_window 30
sleep 1.5

e2e_key s
sleep 1
saved=$(find "$workdir/data" -maxdepth 1 -name '*.png' -printf '%f ')
[ -z "$saved" ] || e2e_fail "lower-case s saved $saved"

e2e_key S
e2e_wait_png "$workdir/data/0.png"
e2e_screenshot "$E2E_TMP/seen.png"
e2e_key S
e2e_wait_png "$workdir/data/1.png"
sleep 0.5
saved=$(find "$workdir/data" -maxdepth 1 -name '*.png' -printf '%f\n' | sort | tr '\n' ' ')
[ "$saved" = "0.png 1.png " ] || e2e_fail "data/ holds $saved, expected 0.png 1.png"

for n in 0 1; do
    size=$(identify -format '%wx%h' "$workdir/data/$n.png")
    [ "$size" = "${E2E_WIDTH}x${E2E_HEIGHT}" ] || e2e_fail "$n.png is $size"
done
cp "$workdir/data/0.png" "$E2E_ARTIFACTS/screenshot-key-0.png"

# The right way up: the saved picture's edges match those of the screen
# far better than those of the screen upside down.
edges() { convert "$1" -separate -edge 1 -evaluate-sequence max -threshold 30% "$2"; }
edges "$workdir/data/0.png" "$E2E_TMP/saved-edges.png"
edges "$E2E_TMP/seen.png" "$E2E_TMP/seen-edges.png"
convert "$E2E_TMP/seen-edges.png" -flip "$E2E_TMP/seen-edges-flipped.png"
upright=$(compare -metric NCC "$E2E_TMP/saved-edges.png" "$E2E_TMP/seen-edges.png" null: 2>&1)
flipped=$(compare -metric NCC "$E2E_TMP/saved-edges.png" "$E2E_TMP/seen-edges-flipped.png" null: 2>&1)
e2e_log "likeness to the screen: $upright upright, $flipped upside down"
awk -v u="$upright" -v f="$flipped" 'BEGIN { exit !(u > 0.5 && u > f + 0.2) }' ||
    e2e_fail "0.png does not show the window the right way up"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_log "ok"
