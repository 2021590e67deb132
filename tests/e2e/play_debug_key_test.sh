#!/usr/bin/env bash
# Lower-case h shows the debug text and a second h hides it again. Measured
# after the start, when no title text is left, in the top-left corner where
# the debug text lies (x 0..130, y 35..195), left of the goal and of where
# objects fall or pile up: the rows that look like text rise and fall back.
source "$(dirname "$0")/lib.sh"
e2e_init play_debug_key "$@"
e2e_start_display
e2e_start_sound_server

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
sleep 1
e2e_key space
sleep 1.5

hidden=$(e2e_text_rows_of_shots debug-key-hidden 3 most 35 195 0 130)
e2e_key h
sleep 0.5
shown=$(e2e_text_rows_of_shots debug-key-shown 3 fewest 35 195 0 130)
e2e_key h
sleep 0.5
hidden_again=$(e2e_text_rows_of_shots debug-key-hidden-again 3 most 35 195 0 130)
e2e_log "text rows: $hidden hidden, $shown shown, $hidden_again hidden again"
[ "$shown" -ge $((hidden + 10)) ] || e2e_fail "h showed no debug text"
[ "$hidden_again" -le $((shown - 10)) ] || e2e_fail "a second h did not hide the debug text"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_log "ok"
