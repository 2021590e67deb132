#!/usr/bin/env bash
# A screenshot that cannot be written is skipped without a message, its
# number is used up all the same, and play goes on: with data/0.png taken by
# a folder, the first S writes nothing and the second writes data/1.png.
source "$(dirname "$0")/lib.sh"
e2e_init play_screenshot_unwritable "$@"
e2e_start_display
e2e_start_sound_server

[ -d "$E2E_ROOT/data/qstkmedia" ] || e2e_fail "no media in $E2E_ROOT/data/qstkmedia (build first)"
workdir="$E2E_TMP/work"
mkdir -p "$workdir/data/0.png"
ln -s "$E2E_ROOT/data/qstkmedia" "$workdir/data/qstkmedia"

e2e_start_game "$workdir"
e2e_wait_window 30
sleep 1.5
lines_before=$(cat "$E2E_GAME_OUT" "$E2E_GAME_ERR" | wc -l)

e2e_key S
sleep 1
e2e_expect_running "after a screenshot that could not be written"
lines_after=$(cat "$E2E_GAME_OUT" "$E2E_GAME_ERR" | wc -l)
[ "$lines_after" = "$lines_before" ] || e2e_fail "the failed screenshot printed something"

e2e_key S
deadline=$((SECONDS + 5))
until [ -s "$workdir/data/1.png" ] && identify "$workdir/data/1.png" >/dev/null 2>&1; do
    e2e_expect_running "while waiting for 1.png"
    [ $SECONDS -lt $deadline ] || e2e_fail "no data/1.png after the second S"
    sleep 0.2
done
[ -d "$workdir/data/0.png" ] || e2e_fail "data/0.png was replaced"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_log "ok"
