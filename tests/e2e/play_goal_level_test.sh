#!/usr/bin/env bash
# Reaching the goal, then the next level. On the title screen the ragdoll is
# dragged with the mouse up into the goal: the game prints "leveldone =
# true; distance D", D no more than the goal's radius (below 69 pixels at
# level 0) plus its margin (107 pixels). A loud voice then drops a pile, and
# after Space the next level begins within 300 frames: the pile is cleared
# away.
source "$(dirname "$0")/lib.sh"
e2e_init play_goal_level "$@"
e2e_start_display
e2e_start_sound_server
e2e_make_loud_voice_wav "$E2E_TMP/voice.wav" 20

e2e_start_game_at_goal "$E2E_ROOT"

sleep 0.5
grep -E "$E2E_LEVEL_DONE_LINE" "$E2E_GAME_OUT" >"$E2E_TMP/level-done"
[ "$(wc -l <"$E2E_TMP/level-done")" = 1 ] || e2e_fail "level done $(wc -l <"$E2E_TMP/level-done") times"
distance=$(sed -nE 's/^leveldone = true; distance ([0-9]+(\.[0-9]+)?)$/\1/p' "$E2E_TMP/level-done")
[ -n "$distance" ] || e2e_fail "malformed line: $(cat "$E2E_TMP/level-done")"
# The head comes from far below and the level is done in the first frame in
# which it is within reach, 162 to 176 pixels from the centre: it moves far
# less than 60 pixels in a frame.
awk -v d="$distance" 'BEGIN { exit !(d <= 69 + 107 && d > 100) }' ||
    e2e_fail "level done at a distance of $distance pixels"
e2e_log "level done at a distance of $distance pixels"

# The pile: solid pixels on the floor, right of where the ragdoll rested and
# below the title screen's text. The voice forces a shelf on every 180th
# frame; once silent again, the physics runs at its normal rate and the pile
# falls to the floor.
floor_pixels() { e2e_solid_pixels "$1" 100 650 $((E2E_WIDTH - 100)) 65 | wc -l; }
shelves=$(e2e_output_count '^shelf with ')
e2e_play_into_microphone "$E2E_TMP/voice.wav"
e2e_wait_output '^shelf with ' $((shelves + 2)) 15 || e2e_fail "no shelves fell under a loud voice"
e2e_stop_microphone_players
sleep 3
e2e_screenshot "$E2E_ARTIFACTS/goal-level-pile.png"
pile=$(floor_pixels "$E2E_ARTIFACTS/goal-level-pile.png")
e2e_log "pile on the floor: $pile solid pixels"
[ "$pile" -ge 2000 ] || e2e_fail "no pile on the floor before Space ($pile solid pixels)"

# A level that is done advances on the next frame whose number is a multiple
# of 300 after the start: within 5 s at 60 frames a second.
e2e_key space
deadline=$((SECONDS + 15))
while :; do
    e2e_expect_running "while waiting for the next level"
    e2e_screenshot "$E2E_TMP/next-level.png"
    left=$(floor_pixels "$E2E_TMP/next-level.png")
    [ "$left" -le $((pile / 10)) ] && break
    [ $SECONDS -lt $deadline ] || e2e_fail "the pile is still there 15 s after Space ($left of $pile solid pixels)"
    sleep 0.3
done
cp "$E2E_TMP/next-level.png" "$E2E_ARTIFACTS/goal-level-cleared.png"
e2e_log "next level: $left solid pixels left on the floor"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_expect_no_crash_signs
e2e_log "ok"
