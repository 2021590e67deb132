#!/usr/bin/env bash
# Space on the title screen starts the game (e2e_expect_space_starts_game).
source "$(dirname "$0")/lib.sh"
e2e_init play_start_key "$@"
e2e_start_display
e2e_start_sound_server

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
sleep 1.5

e2e_expect_space_starts_game start-key

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_log "ok"
