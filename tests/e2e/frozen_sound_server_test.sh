#!/usr/bin/env bash
# The sound server freezes while the game plays with a loud voice (its
# process stopped: it keeps its connections and answers nothing). Within a
# second and a half the game hears silence: the debug text's loudness falls
# below the shelf threshold and stays there through the freeze. Once the
# server is continued, the voice comes back and drops shelves again. In a
# second freeze, Escape ends the game with status 0 within 3 s, its window
# gone. The fourth argument names the sound server, pulseaudio (by default)
# or pipewire, whose pipewire-pulse is then frozen while PipeWire goes on.
source "$(dirname "$0")/lib.sh"
server=${4:-pulseaudio}
e2e_init "frozen_sound_server_$server" "${@:1:3}"
e2e_use_sound_server "$server"
# A frozen server is continued before it is stopped.
trap '[ -z "$E2E_PULSE_PID" ] || kill -CONT "$E2E_PULSE_PID" 2>/dev/null; e2e_cleanup' EXIT
e2e_start_display
e2e_start_sound_server
# Loud enough to force a shelf at every spawn frame (every 3 s on the first
# level), and long enough for the whole test.
sox -n -r 44100 -c 2 "$E2E_TMP/voice.wav" synth 90 sine 300 vol 0.9 ||
    e2e_fail "sox could not make a loud voice"

# The loudness past which the voice forces a shelf.
readonly SHELF_LOUDNESS=0.35

now() { date +%s.%N; }
since() { awk -v t="$1" -v now="$(now)" 'BEGIN { printf "%.2f", now - t }'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# The loudness the debug text shows, as a plain number; empty when six
# screenshots in a row give no audio line: a loud voice jitters the colours,
# and OCR misses now and then. The line is read on its own, x 0..210 and y
# 55..75: wide enough for a tiny loudness, which is written with an exponent
# (9.80909e-045). OCR may garble the colon or add stray marks after the
# number; a number it cut (0.) does not count.
loudness() {
    local try value=
    for try in 1 2 3 4 5 6; do
        e2e_screenshot "$E2E_TMP/hud.png"
        value=$(e2e_ocr "$E2E_TMP/hud.png" 0 55 210 20 | sed -nE 's/^audio *[:;.,]? *([^ ]+).*$/\1/p' |
            head -n 1 | sed -E 's/^([0-9]+\.[0-9]+(e-[0-9]+)?)[^0-9]+$/\1/' |
            grep -xE '0|[0-9]+\.[0-9]+(e-[0-9]+)?')
        [ -n "$value" ] && break
        sleep 0.1
    done
    [ -z "$value" ] || awk -v v="$value" 'BEGIN { printf "%g\n", v }'
}

# read_loudness WHAT: the loudness now, failing the test when none is read.
read_loudness() {
    local value
    value=$(loudness)
    if [ -z "$value" ]; then
        cp "$E2E_TMP/hud.png" "$E2E_ARTIFACTS/$E2E_NAME-unread.png"
        e2e_fail "no loudness read in the debug text $1: $(e2e_ocr "$E2E_TMP/hud.png" 0 55 210 20)"
    fi
    echo "$value"
}

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
e2e_wait_capture_stream 10
e2e_play_into_microphone "$E2E_TMP/voice.wav"
sleep 2
e2e_toggle_debug_text
sleep 0.5
loud=$(read_loudness "with the loud voice")
e2e_log "loudness with the loud voice: $loud"
below "$SHELF_LOUDNESS" "$loud" || e2e_fail "the voice is not loud: $loud"

# The first freeze: silence within 1.5 s and through to its end, 10 s in.
kill -STOP "$E2E_PULSE_PID"
frozen=$(now)
e2e_log "$(e2e_sound_server_name) frozen"
sleep 2
at2=$(read_loudness "2 s into the freeze")
shelves_from=$(e2e_shelves)
sleep 3
at5=$(read_loudness "5 s into the freeze")
sleep 4
at9=$(read_loudness "9 s into the freeze")
until [ "$(since "$frozen" | tr -d .)" -ge 1000 ]; do sleep 0.1; done
freeze_shelves=$(($(e2e_shelves) - shelves_from))
e2e_expect_running "through the freeze"
e2e_log "loudness into the freeze: $at2 at 2 s, $at5 at 5 s, $at9 at 9 s; $freeze_shelves shelves from 2 s to 10 s"
for value in "$at2" "$at5" "$at9"; do
    below "$value" "$SHELF_LOUDNESS" || e2e_fail "the frozen server's voice is still loud: $at2, $at5, $at9"
done

# Continued: the voice comes back and drops shelves again.
kill -CONT "$E2E_PULSE_PID"
continued=$(now)
until value=$(loudness) && [ -n "$value" ] && below "$SHELF_LOUDNESS" "$value"; do
    e2e_expect_running "while waiting for the voice"
    [ "$(since "$continued" | tr -d .)" -lt 1500 ] ||
        e2e_fail "the voice is not back 15 s after the server was continued (${value:-unread})"
    sleep 0.2
done
back=$(since "$continued")
e2e_log "the voice is back $back s after the server was continued: $value"
shelves_from=$(e2e_shelves)
deadline=$((SECONDS + 10))
until [ "$(e2e_shelves)" -ge $((shelves_from + 2)) ]; do
    e2e_expect_running "while waiting for shelves"
    [ $SECONDS -lt $deadline ] ||
        e2e_fail "the voice dropped $(($(e2e_shelves) - shelves_from)) of 2 shelves in 10 s"
    sleep 0.2
done

# The second freeze, then Escape while a try to open the microphone again
# hangs on the frozen server: the exit waits on nothing.
kill -STOP "$E2E_PULSE_PID"
sleep 4.5
e2e_expect_running "in the second freeze"
e2e_key Escape
pressed=$(now)
while kill -0 "$E2E_GAME_PID" 2>/dev/null; do
    [ "$(since "$pressed" | tr -d .)" -lt 3000 ] || e2e_fail "the game did not end within 3 s of Escape"
    sleep 0.05
done
exited=$(since "$pressed")
wait "$E2E_GAME_PID"
E2E_GAME_STATUS=$?
E2E_GAME_PID=
e2e_log "Escape in the freeze: ended $exited s later with status $E2E_GAME_STATUS"
kill -CONT "$E2E_PULSE_PID"
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
if xdotool search --name '^Quillstack$' >/dev/null 2>&1; then
    e2e_fail "the window outlived the game"
fi
stalls=$(grep -c 'microphone stopped delivering' "$E2E_GAME_OUT")
[ "$stalls" = 2 ] || e2e_fail "the microphone's stall logged $stalls times in two freezes"
e2e_expect_no_crash_signs
e2e_log "ok"
