#!/usr/bin/env bash
# Space on the title screen starts the game: the title text leaves the title
# rows (y 220..310 of the window). Only edges are counted, never colours.
source "$(dirname "$0")/lib.sh"
e2e_init play_start_key "$@"
e2e_start_display
e2e_start_sound_server

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
sleep 1.5

# e2e_most_text_rows PREFIX SHOTS: takes screenshots half a second apart and
# prints the most text rows any of them shows in y 220..310 (the prompts blink).
most_text_rows() {
    local prefix=$1 shots=$2 shot rows most=0
    for shot in $(seq "$shots"); do
        e2e_expect_running "while screenshots were taken"
        e2e_screenshot "$E2E_TMP/$prefix-$shot.png"
        rows=$(e2e_text_rows "$E2E_TMP/$prefix-$shot.png" 220 310)
        [ "$rows" -gt "$most" ] && most=$rows && cp "$E2E_TMP/$prefix-$shot.png" "$E2E_ARTIFACTS/$prefix.png"
        sleep 0.5
    done
    echo "$most"
}

before=$(most_text_rows start-key-title 3)
e2e_log "title screen: $before text rows"
[ "$before" -ge 15 ] || e2e_fail "no title text before Space ($before text rows)"

e2e_key space
sleep 1.5
after=$(most_text_rows start-key-playing 4)
e2e_log "after Space: at most $after text rows"
[ "$after" -lt 8 ] && [ $((after * 3)) -lt "$before" ] ||
    e2e_fail "the title text is still there after Space ($after text rows, $before before)"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_log "ok"
