#!/usr/bin/env bash
# Closing the window the way a window manager does, with a WM_DELETE_WINDOW
# message, ends the game as Escape does: exit status 0, the window gone, no
# crash signs (in the sanitizer build: nothing freed twice, nothing leaked).
# The fourth argument is the program that sends the message.
source "$(dirname "$0")/lib.sh"
close_window=${4:-}
e2e_init window_close "${@:1:3}"
[ -x "$close_window" ] || e2e_fail "window-closing program not found: $close_window"
e2e_start_display
e2e_start_sound_server

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
sleep 1
e2e_expect_running "before its window was closed"
"$close_window" "$E2E_WIN" || e2e_fail "could not ask window $E2E_WIN to close"
e2e_expect_clean_exit "closing the window"
e2e_log "ok"
