#!/usr/bin/env bash
# A screenshot that cannot be written is skipped without a message, its
# number is used up all the same, and play goes on: with data/0.png taken by
# a folder, the first S writes nothing and the second writes data/1.png.
source "$(dirname "$0")/lib.sh"
e2e_init play_screenshot_unwritable "$@"
e2e_start_display
e2e_start_sound_server

workdir=$(e2e_scratch_workdir) || exit 1
mkdir "$workdir/data/0.png"

e2e_start_game "$workdir"
e2e_wait_window 30
sleep 1.5
lines_before=$(e2e_log_lines)

e2e_key S
sleep 1
e2e_expect_running "after a screenshot that could not be written"
lines_after=$(e2e_log_lines)
[ "$lines_after" = "$lines_before" ] || e2e_fail "the failed screenshot printed something"

e2e_key S
e2e_wait_png "$workdir/data/1.png"
[ -d "$workdir/data/0.png" ] || e2e_fail "data/0.png was replaced"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_log "ok"
