#!/usr/bin/env bash
# The debug text, read back with OCR. The ragdoll is first dragged into the
# goal on the title screen; the drag shows the debug text to check its grab
# and hides it again. The level stays 0 until the game starts. The debug
# text is then hidden; after h its fourth line reads "level: 0", and after
# Space "level: 1" once the next level begins.
source "$(dirname "$0")/lib.sh"
e2e_init play_debug_text "$@"
e2e_start_display
e2e_start_sound_server

e2e_start_game_at_goal "$E2E_ROOT"

# level_shown PNG: the number on the debug text's level line, empty when no
# such line is read. OCR may read the colon as a semicolon or a full stop,
# or lose it, but the line must start with "level" and end with the number,
# so "leveleasy: 1" and "leveldist: ..." never count.
level_shown() {
    e2e_hud_text "$1" | sed -nE 's/^level *[:;.]? *([0-9]+) *$/\1/p' | head -n 1
}

e2e_screenshot "$E2E_ARTIFACTS/debug-text-hidden.png"
shown=$(level_shown "$E2E_ARTIFACTS/debug-text-hidden.png")
[ -z "$shown" ] || e2e_fail "a level line ($shown) was read before h"

e2e_key h
sleep 0.5
e2e_screenshot "$E2E_ARTIFACTS/debug-text-title.png"
shown=$(level_shown "$E2E_ARTIFACTS/debug-text-title.png")
e2e_log "on the title screen the debug text shows level '$shown'"
[ "$shown" = 0 ] || e2e_fail "the debug text does not read level: 0 on the title screen: $(e2e_hud_text "$E2E_ARTIFACTS/debug-text-title.png")"

# A level that is done advances on the next frame whose number is a multiple
# of 300 after the start: within 5 s at 60 frames a second.
e2e_key space
deadline=$((SECONDS + 15))
until [ "$shown" = 1 ]; do
    e2e_expect_running "while waiting for the next level"
    [ $SECONDS -lt $deadline ] || e2e_fail "the debug text still reads level '$shown' 15 s after Space"
    sleep 0.3
    e2e_screenshot "$E2E_TMP/debug-text.png"
    shown=$(level_shown "$E2E_TMP/debug-text.png")
done
cp "$E2E_TMP/debug-text.png" "$E2E_ARTIFACTS/debug-text-level-1.png"
e2e_log "after Space the debug text shows level 1"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_log "ok"
