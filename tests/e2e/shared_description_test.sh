#!/usr/bin/env bash
# A microphone and speakers that share one description, the microphone made
# first, each the default device: the game lists the microphone as its
# default input, records from it and hears it. RtAudio merges the devices of
# one description; on PipeWire's PulseAudio server, which describes the
# speakers' monitor in its properties like the speakers, the monitor took the
# microphone's place and the voice went unheard. The fourth argument names
# the sound server: pulseaudio or pipewire.
source "$(dirname "$0")/lib.sh"
server=${4:-}
e2e_init "shared_description_$server" "${@:1:3}"
e2e_use_sound_server "$server"
e2e_start_display

readonly DESCRIPTION=LaptopAudio
readonly SHELF_LINE='^shelf with [0-9]+ books $'
readonly SILENCE_SECONDS=15
fifo="$E2E_TMP/voice.fifo"
e2e_start_sound_server_with \
    "load-module module-pipe-source source_name=qstk_voice file=$fifo format=float32le rate=44100 channels=2 source_properties=device.description=$DESCRIPTION" \
    "load-module module-null-sink sink_name=qstk_speakers sink_properties=device.description=$DESCRIPTION" \
    "set-default-source qstk_voice" \
    "set-default-sink qstk_speakers"
pactl info | grep -q '^Default Source: qstk_voice$' || e2e_fail "the default source is not qstk_voice"
e2e_log "microphone qstk_voice and speakers qstk_speakers, both \"$DESCRIPTION\""
# e2e_wait_window checks that the game's default input is the microphone.
E2E_EXPECT_TEST_MICROPHONE=$DESCRIPTION

# The pipe source hears nothing but what is written into it: silence first,
# then the loud voice, then silence again. PulseAudio's pipe source left
# without data delivers nothing, unlike a real microphone, and the old game
# then hung on its way out.
sox -n -r 44100 -c 2 "$E2E_TMP/silence.wav" trim 0 "$SILENCE_SECONDS" ||
    e2e_fail "sox could not make silence"
e2e_make_loud_voice_wav "$E2E_TMP/voice.wav" 30
sox "$E2E_TMP/silence.wav" "$E2E_TMP/voice.wav" "$E2E_TMP/silence.wav" "$E2E_TMP/silence.wav" \
    "$E2E_TMP/feed.wav" || e2e_fail "sox could not join"

# The name of the source that the game's record stream reads, once it has one.
recorded_source() {
    local index name
    index=$(pactl list short source-outputs | awk 'NR == 1 { print $2 }')
    name=$(pactl list short sources | awk -v i="$index" '$1 == i { print $2 }')
    [ -n "$name" ] && echo "$name"
}

e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
deadline=$((SECONDS + 10))
until recording=$(recorded_source); do
    e2e_expect_running "while waiting for its microphone stream"
    [ $SECONDS -lt $deadline ] || e2e_fail "no microphone stream on the server after 10 s"
    sleep 0.2
done
[ "$recording" = qstk_voice ] || e2e_fail "the game records from $recording, not from the microphone qstk_voice"
e2e_log "the game records from $recording"

# No Space: shelves fall on the title screen too. In silence a shelf falls by
# chance only, with probability 0.00072 a frame: over 15 s at 60 frames a
# second 0.65 are expected, five or more one time in 2000 (Poisson).
fed_at=$SECONDS
before_feed=$(e2e_output_count "$SHELF_LINE")
e2e_feed_pipe_source "$fifo" "$E2E_TMP/feed.wav"
sleep "$SILENCE_SECONDS"
in_silence=$(($(e2e_output_count "$SHELF_LINE") - before_feed))
e2e_log "$in_silence shelves in $SILENCE_SECONDS s of silence from the microphone"
[ "$in_silence" -le 4 ] || e2e_fail "$in_silence shelves fell in silence: the microphone is not what drops them"

# The loud voice forces a shelf every 180 frames, 8 in 25 s at 60 frames a
# second. Chance gives 1.1 in 25 s; six or more one time in 1000.
e2e_wait_output "$SHELF_LINE" $((before_feed + in_silence + 6)) 25 ||
    e2e_fail "the loud voice into the default microphone dropped $(($(e2e_output_count "$SHELF_LINE") - before_feed - in_silence)) shelves in 25 s, 6 wanted"
e2e_log "the loud voice dropped 6 shelves in $((SECONDS - fed_at - SILENCE_SECONDS)) s"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_expect_no_crash_signs
e2e_log "ok"
