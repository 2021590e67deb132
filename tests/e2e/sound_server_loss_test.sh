#!/usr/bin/env bash
# The sound server dies while the game runs, its sounds play and a loud voice
# drops shelves: a few lines in the log, no busy loop, the game goes on as in
# silence, and the voice drops shelves again once a new server listens on the
# same socket. When the server dies again and the next one hangs, Escape still
# ends the game at once with status 0. The fourth argument names the sound
# server, pulseaudio (by default) or pipewire, whose pipewire-pulse then dies
# while PipeWire goes on.
source "$(dirname "$0")/lib.sh"
e2e_init "sound_server_loss${4:+_$4}" "${@:1:3}"
e2e_use_sound_server "${4:-pulseaudio}"
e2e_start_display
e2e_start_sound_server
# Loud enough to force a shelf at every spawn frame (every 3 s on the first
# level), and long enough to outlast the waits for them.
sox -n -r 44100 -c 2 "$E2E_TMP/voice.wav" synth 20 sine 300 vol 0.9 ||
    e2e_fail "sox could not make a loud voice"

# Clock ticks (user + system) the game has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$E2E_GAME_PID/stat"; }
# Ticks the game uses over the next 3 seconds.
cpu_ticks_over_3s() {
    local before
    before=$(cpu_ticks)
    sleep 3
    e2e_expect_running "while measuring its processor use"
    echo $(($(cpu_ticks) - before))
}
# wait_for_shelves COUNT SECONDS: until the game announces COUNT new shelves.
wait_for_shelves() {
    local before deadline=$((SECONDS + $2))
    before=$(e2e_shelves)
    until [ "$(e2e_shelves)" -ge $((before + $1)) ]; do
        e2e_expect_running "while waiting for shelves"
        [ $SECONDS -lt $deadline ] ||
            e2e_fail "the loud voice dropped $(($(e2e_shelves) - before)) of $1 shelves in $2 s"
        sleep 0.2
    done
}
# wait_for_log PATTERN SECONDS: until the game's standard output has PATTERN.
wait_for_log() {
    local deadline=$((SECONDS + $2))
    until grep -q "$1" "$E2E_GAME_OUT"; do
        e2e_expect_running "while waiting for \"$1\""
        [ $SECONDS -lt $deadline ] || e2e_fail "no \"$1\" in the game's output after $2 s"
        sleep 0.2
    done
}

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
e2e_wait_capture_stream 10
sleep 2
normal=$(cpu_ticks_over_3s)
e2e_log "normal processor use: $normal ticks in 3 s"

# The server dies while the voice is loud and the game's sounds play.
e2e_play_into_microphone "$E2E_TMP/voice.wav"
wait_for_shelves 1 10
lines_before=$(e2e_log_lines)
e2e_kill_sound_server
sleep 1
lost=$(cpu_ticks_over_3s)
e2e_log "processor use without a server: $lost ticks in 3 s"
[ "$lost" -le $((2 * normal + 30)) ] ||
    e2e_fail "the game spins without a sound server: $lost ticks in 3 s, $normal before"

# A voice that outlived the server would force a shelf in every spawn period
# of 3 s. Chance drops one in a given 3 s one time in 8, in each of five
# running periods one time in 35,000. The 15 s also span several retry
# periods, whose failed tries add nothing to the log.
periods_with_shelves=0
shelves_before=$(e2e_shelves)
for period in 1 2 3 4 5; do
    sleep 3
    [ "$(e2e_shelves)" -gt "$shelves_before" ] && periods_with_shelves=$((periods_with_shelves + 1))
    shelves_before=$(e2e_shelves)
done
e2e_expect_running "without a sound server"
e2e_log "3 s periods with a shelf without a server: $periods_with_shelves of 5"
[ "$periods_with_shelves" -lt 5 ] || e2e_fail "the lost voice still drops a shelf every 3 s"
new_lines=$(($(e2e_log_lines) - lines_before))
e2e_log "log lines since the server died: $new_lines"
[ "$new_lines" -le 5 ] || e2e_fail "$new_lines log lines since the server died"
losses=$(grep -c 'lost the microphone' "$E2E_GAME_OUT")
[ "$losses" = 1 ] || e2e_fail "the loss of the microphone logged $losses times, not once"

e2e_start_sound_server
e2e_wait_capture_stream 10
wait_for_log 'microphone is back' 5
# Two shelves: chance drops one in 10 s one time in three, two one time in 14.
e2e_play_into_microphone "$E2E_TMP/voice.wav"
wait_for_shelves 2 10

# A try to open the microphone that hangs on a stopped server must not hold
# up the exit.
e2e_kill_sound_server
e2e_start_sound_server
kill -STOP "$E2E_PULSE_PID"
sleep 4.5
e2e_expect_running "while its microphone hangs on a stopped server"
e2e_key Escape
e2e_wait_exit 5
kill -CONT "$E2E_PULSE_PID"
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_expect_no_crash_signs
e2e_log "ok"
