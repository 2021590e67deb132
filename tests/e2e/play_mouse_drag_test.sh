#!/usr/bin/env bash
# The scene and a mouse drag: on the title screen the ragdoll, fallen from
# near (10, 511) to the bottom left, is grabbed there (the grab checked
# through the head's distance in the debug text); the goal flickers near the
# top centre; dragged up, above the title, the ragdoll shows up there while
# the button is held. Shapes are found as pixels that differ from the
# background; no colour is assumed.
source "$(dirname "$0")/lib.sh"
e2e_init play_mouse_drag "$@"
e2e_start_display
e2e_start_sound_server

e2e_start_game_holding_ragdoll "$E2E_ROOT"
# The debug text would cover the target: hidden again, the button still down.
e2e_toggle_debug_text
sleep 0.5

# The goal, radius 55 to 69 around (202..270, 10..50): its fill takes a new
# random colour and opacity every frame, so the best of the shots counts.
goal=0
for shot in 1 2 3 4; do
    e2e_screenshot "$E2E_TMP/scene-$shot.png"
    pixels=$(e2e_differing_pixels "$E2E_TMP/scene-$shot.png" 150 0 173 125)
    [ "$pixels" -gt "$goal" ] && goal=$pixels
    sleep 0.3
done
cp "$E2E_TMP/scene-1.png" "$E2E_ARTIFACTS/mouse-drag-before.png"
e2e_log "goal: $goal differing pixels near the top centre"
[ "$goal" -ge 3000 ] || e2e_fail "no goal drawn near the top centre"
# Above the title, left of the line to the goal and of where dropped objects
# fall.
target_x=95
target_y=180
target_box="$((target_x - 40)) $((target_y - 35)) 80 70"
# shellcheck disable=SC2086
empty=$(e2e_solid_pixels "$E2E_TMP/scene-1.png" $target_box | wc -l)
[ "$empty" -lt 5 ] || e2e_fail "$empty solid pixels around ($target_x, $target_y) before the drag"

e2e_move_mouse "$E2E_LIFT_X" "$E2E_LIFT_Y" "$target_x" "$target_y" 10
sleep 1
near=0
for shot in 1 2 3; do
    e2e_screenshot "$E2E_TMP/dragged.png"
    # shellcheck disable=SC2086
    here=$(e2e_solid_pixels "$E2E_TMP/dragged.png" $target_box | wc -l)
    if [ "$here" -gt "$near" ]; then
        near=$here
        cp "$E2E_TMP/dragged.png" "$E2E_ARTIFACTS/mouse-drag-held.png"
    fi
    sleep 0.3
done
e2e_release
e2e_log "the ragdoll held at ($target_x, $target_y): $near solid pixels around it"
[ "$near" -ge 5 ] || e2e_fail "the ragdoll did not follow the mouse to ($target_x, $target_y)"

e2e_expect_running "after the drag"
e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_log "ok"
