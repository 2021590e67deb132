#!/usr/bin/env bash
# Space on the title screen starts the game: the title text leaves the title
# rows (y 220..310 of the window). Only edges are counted, never colours.
source "$(dirname "$0")/lib.sh"
e2e_init play_start_key "$@"
e2e_start_display
e2e_start_sound_server

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
sleep 1.5

# The title rows, y 220..310.
before=$(e2e_text_rows_of_shots start-key-title 3 most 220 310)
e2e_log "title screen: $before text rows"
[ "$before" -ge 15 ] || e2e_fail "no title text before Space ($before text rows)"

e2e_key space
sleep 1.5
after=$(e2e_text_rows_of_shots start-key-playing 4 fewest 220 310)
e2e_log "after Space: $after text rows"
[ "$after" -lt 8 ] && [ $((after * 3)) -lt "$before" ] ||
    e2e_fail "the title text is still there after Space ($after text rows, $before before)"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_log "ok"
