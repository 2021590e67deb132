#!/usr/bin/env bash
# A sound server that takes connections but does not answer when the game
# starts (its process stopped): the title screen is drawn within seconds, not
# after libpulse's 30 s timeouts, and nothing reaches the server through
# ALSA's default device either. The game says once, for its sounds and for
# its microphone, that the server does not answer, and plays silent: Space
# starts it and Escape ends it with status 0. The fourth argument names the
# server, pulseaudio (by default) or pipewire, whose pipewire-pulse is
# stopped while PipeWire goes on.
source "$(dirname "$0")/lib.sh"
server=${4:-pulseaudio}
e2e_init "hung_sound_server_$server" "${@:1:3}"
e2e_use_sound_server "$server"
e2e_start_display
e2e_start_sound_server
# A server that does not answer lists no devices.
E2E_EXPECT_TEST_MICROPHONE=

# Without ALSA's default device leading to the server, as on a desktop, the
# test would not see the back door. No sound card is needed for this record.
timeout 10 sox -q -t alsa default -n trim 0 0.2 2>"$E2E_TMP/alsa.log" ||
    e2e_fail "ALSA's default device does not reach $(e2e_sound_server_name): $(cat "$E2E_TMP/alsa.log")"

kill -STOP "$E2E_PULSE_PID"
e2e_log "$(e2e_sound_server_name) stopped"

started=$(date +%s.%N)
e2e_start_game "$E2E_ROOT"
e2e_wait_window 15
# The first frame: anything drawn at all on the black window.
until
    e2e_screenshot "$E2E_TMP/first-frame.png"
    awk -v s="$(e2e_colour_spread "$E2E_TMP/first-frame.png")" 'BEGIN { exit !(s > 0.01) }'
do
    e2e_expect_running "before its first frame"
    awk -v t="$started" -v now="$(date +%s.%N)" 'BEGIN { exit !(now - t < 15) }' ||
        e2e_fail "nothing drawn 15 s after the start"
    sleep 0.1
done
drawn=$(awk -v t="$started" -v now="$(date +%s.%N)" 'BEGIN { printf "%.2f", now - t }')
e2e_log "first frame drawn $drawn s after the start"
cp "$E2E_TMP/first-frame.png" "$E2E_ARTIFACTS/hung-sound-server-$server-first-frame.png"

sleep 1.5
e2e_expect_space_starts_game "hung-sound-server-$server"

e2e_key Escape
e2e_wait_exit 5
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
kill -CONT "$E2E_PULSE_PID"

cat "$E2E_GAME_OUT" "$E2E_GAME_ERR" >"$E2E_TMP/all-output"
for part in ofSoundPlayer ofSoundStream; do
    said=$(grep -c "^\[[a-z]*\] $part: the sound server does not answer" "$E2E_TMP/all-output")
    [ "$said" = 1 ] || e2e_fail "$part said $said times that the sound server does not answer"
done
! grep -i 'timeout' "$E2E_TMP/all-output" || e2e_fail "something waited on the server until it timed out"
e2e_expect_no_crash_signs
e2e_log "ok"
