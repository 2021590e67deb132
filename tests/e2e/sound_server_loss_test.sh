#!/usr/bin/env bash
# The sound server dies while the game runs and its sounds play: a few lines
# in the log, no busy loop, the game goes on silent, and the voice works again
# once a new server listens on the same socket. When the server dies again and
# the next one hangs, Escape still ends the game at once with status 0.
source "$(dirname "$0")/lib.sh"
e2e_init sound_server_loss "$@"
e2e_start_display
e2e_start_sound_server
e2e_make_speech_wav "$E2E_TMP/voice.wav"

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
log_lines() { cat "$E2E_GAME_OUT" "$E2E_GAME_ERR" | wc -l; }
# wait_for_log PATTERN SECONDS: until the game's standard output has PATTERN.
wait_for_log() {
    local deadline=$((SECONDS + $2))
    until grep -q "$1" "$E2E_GAME_OUT"; do
        e2e_expect_running "while waiting for \"$1\""
        [ $SECONDS -lt $deadline ] || e2e_fail "no \"$1\" in the game's output after $2 s"
        sleep 0.2
    done
}
# wait_capture_stream SECONDS: until the game records from the server.
wait_capture_stream() {
    local deadline=$((SECONDS + $1))
    until pactl list short source-outputs 2>/dev/null | grep -q .; do
        e2e_expect_running "while waiting for its microphone stream"
        [ $SECONDS -lt $deadline ] || e2e_fail "no microphone stream on the server after $1 s"
        sleep 0.2
    done
}

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
wait_capture_stream 10
sleep 2
normal=$(cpu_ticks_over_3s)
e2e_log "normal processor use: $normal ticks in 3 s"

# Loud when the server dies, while the game's start-up sounds still play.
e2e_play_into_microphone "$E2E_TMP/voice.wav"
sleep 1
lines_before=$(log_lines)
e2e_kill_sound_server
sleep 1
lost=$(cpu_ticks_over_3s)
e2e_log "processor use without a server: $lost ticks in 3 s"
[ "$lost" -le $((2 * normal + 30)) ] ||
    e2e_fail "the game spins without a sound server: $lost ticks in 3 s, $normal before"

# Past two retry periods: the failed tries add nothing to the log.
sleep 4
e2e_expect_running "without a sound server"
new_lines=$(($(log_lines) - lines_before))
e2e_log "log lines since the server died: $new_lines"
[ "$new_lines" -le 5 ] || e2e_fail "$new_lines log lines since the server died"
losses=$(grep -c 'lost the microphone' "$E2E_GAME_OUT")
[ "$losses" = 1 ] || e2e_fail "the loss of the microphone logged $losses times, not once"

e2e_start_sound_server
wait_capture_stream 10
wait_for_log 'microphone is back' 5
e2e_play_into_microphone "$E2E_TMP/voice.wav"
sleep 2
e2e_expect_running "with the new sound server"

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
