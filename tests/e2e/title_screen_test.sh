#!/usr/bin/env bash
# The title screen shows text in the title rows (y 220..310 of the window),
# while the empty rows between the goal and the title (y 140..210) show none.
# The prompts blink, so several screenshots are taken and the best one
# counts. Colours drift at random: only edges are counted, never colours.
source "$(dirname "$0")/lib.sh"
e2e_init title_screen "$@"
e2e_start_display
e2e_start_sound_server

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
sleep 1.5

best_rows=-1
for shot in 1 2 3 4 5 6; do
    e2e_expect_running "on the title screen"
    e2e_screenshot "$E2E_TMP/title-$shot.png"
    rows=$(e2e_text_rows "$E2E_TMP/title-$shot.png" 220 310)
    e2e_log "screenshot $shot: $rows text rows in y 220..310"
    if [ "$rows" -gt "$best_rows" ]; then
        best_rows=$rows
        cp "$E2E_TMP/title-$shot.png" "$E2E_ARTIFACTS/title-screen.png"
    fi
    sleep 0.5
done
e2e_log "best screenshot saved as $E2E_ARTIFACTS/title-screen.png"

spread=$(e2e_colour_spread "$E2E_ARTIFACTS/title-screen.png")
awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' || e2e_fail "the window is uniform (spread $spread)"
[ "$best_rows" -ge 15 ] || e2e_fail "no title text: at best $best_rows text rows in y 220..310"
# Left of x 150, where nothing dropped in silence falls: the spawn point
# starts at x 219 and, without a voice, needs about 20 s to move a pixel; a
# group of triangles spreads at most 68.5 pixels left of it.
empty_rows=$(e2e_text_rows "$E2E_ARTIFACTS/title-screen.png" 140 210 0 150)
e2e_log "$empty_rows text rows in the empty rows y 140..210"
[ "$empty_rows" -lt 5 ] || e2e_fail "$empty_rows text rows where the screen should be empty"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_log "ok"
