#!/usr/bin/env bash
# The window is 473 by 761 pixels and titled "Quillstack"; the game opens the
# microphone and stays up while speech and a loud tone play into it.
source "$(dirname "$0")/lib.sh"
e2e_init window "$@"
e2e_start_display
e2e_start_sound_server
e2e_make_speech_wav "$E2E_TMP/voice.wav"

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
[ "$WIN_W" = "$E2E_WIDTH" ] && [ "$WIN_H" = "$E2E_HEIGHT" ] ||
    e2e_fail "window is ${WIN_W}x${WIN_H}, expected ${E2E_WIDTH}x${E2E_HEIGHT}"
title=$(xdotool getwindowname "$E2E_WIN")
[ "$title" = "Quillstack" ] || e2e_fail "window title is '$title'"

# The game's recording stream shows up on the sound server as a source
# output reading the qstk_mic monitor.
deadline=$((SECONDS + 15))
until pactl list short source-outputs | grep -q .; do
    e2e_expect_running "before it opened the microphone"
    [ $SECONDS -lt $deadline ] || e2e_fail "the game opened no recording stream in 15 s"
    sleep 0.2
done
mic_source=$(pactl list short sources | awk '$2 == "qstk_mic.monitor" { print $1 }')
pactl list short source-outputs | awk -v s="$mic_source" '$2 == s { found = 1 } END { exit !found }' ||
    e2e_fail "the game records from another source: $(pactl list short source-outputs)"

e2e_play_into_microphone "$E2E_TMP/voice.wav"
player=${E2E_PLAYER_PIDS[-1]}
deadline=$((SECONDS + 30))
while kill -0 "$player" 2>/dev/null; do
    e2e_expect_running "while speech played into the microphone"
    [ $SECONDS -lt $deadline ] || e2e_fail "paplay still playing after 30 s"
    sleep 0.25
done
wait "$player" || e2e_fail "paplay could not play into qstk_mic: $(cat "$E2E_TMP/paplay.log")"
sleep 1
e2e_expect_running "after speech played into the microphone"
e2e_screenshot "$E2E_ARTIFACTS/window-after-speech.png"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_expect_no_crash_signs
e2e_log "ok"
