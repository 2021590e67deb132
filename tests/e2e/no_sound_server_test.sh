#!/usr/bin/env bash
# Without any sound server the game logs the failed microphone stream, runs
# silent, draws, and Escape still ends it with status 0.
source "$(dirname "$0")/lib.sh"
e2e_init no_sound_server "$@"
e2e_start_display
e2e_no_sound_server

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
sleep 2
e2e_expect_running "without a sound server"
e2e_screenshot "$E2E_ARTIFACTS/no-sound-server.png"
spread=$(e2e_colour_spread "$E2E_ARTIFACTS/no-sound-server.png")
awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' || e2e_fail "nothing drawn (spread $spread)"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
cat "$E2E_GAME_OUT" "$E2E_GAME_ERR" >"$E2E_TMP/all-output"
grep -iqE '^\[error\] .*(sound ?stream|audio|microphone)' "$E2E_TMP/all-output" ||
    e2e_fail "no logged error about the sound stream"
e2e_expect_no_crash_signs
e2e_log "ok"
