#!/usr/bin/env bash
# Escape ends the game with exit status 0 and takes its window away.
source "$(dirname "$0")/lib.sh"
e2e_init escape "$@"
e2e_start_display
e2e_start_sound_server

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
sleep 1
e2e_expect_running "before Escape"
e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
if xdotool search --name '^Quillstack$' >/dev/null 2>&1; then
    e2e_fail "the window outlived the game"
fi
e2e_expect_no_crash_signs
e2e_log "ok"
