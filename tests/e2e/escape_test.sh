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
e2e_expect_clean_exit "Escape"
e2e_log "ok"
