#!/usr/bin/env bash
# One hour of game time, run 100 times faster under libfaketime: the game
# prints " time's up " on standard output and ends with status 0. libfaketime
# speeds up the steady clock the game counts its hour with and shortens its
# frame sleeps alike, so the hour (plus 2.5 s of grace) takes about 36 s.
# The microphone still delivers in real time, and it is not taken for a
# stalled one.
source "$(dirname "$0")/lib.sh"
e2e_init hour "$@"
command -v faketime >/dev/null || e2e_fail "missing tool: faketime"
e2e_start_display
e2e_start_sound_server

speedup=100
started_at=$SECONDS
e2e_start_game "$E2E_ROOT" faketime -f "+0 x$speedup"
e2e_wait_window 30
e2e_wait_exit 150
took=$((SECONDS - started_at))
e2e_log "the game ended after $took s of real time, status $E2E_GAME_STATUS"

grep -qx " time's up " "$E2E_GAME_OUT" || e2e_fail "no line \" time's up \" on standard output"
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "the hour ended the game with status $E2E_GAME_STATUS"
# An hour at this speed-up lasts 36 s; much less means the hour was cut short.
[ "$took" -ge $((3600 * 8 / 10 / speedup)) ] || e2e_fail "the hour passed in only $took s"
stalls=$(grep -c 'microphone stopped delivering' "$E2E_GAME_OUT")
[ "$stalls" = 0 ] || e2e_fail "the microphone was taken for stalled $stalls times"
e2e_expect_no_crash_signs
e2e_log "ok"
