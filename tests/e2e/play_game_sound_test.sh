#!/usr/bin/env bash
# The game's own sound reaches the sound server: its playback stream is on
# the qstk_speakers sink, whose monitor is recorded from before the start.
# The recording carries the start-up sounds, then stays quiet in silence,
# then sounds without a break while a loud voice swings the spawn point to
# and fro (a swing sound at each end) and drops balls that hit each other.
source "$(dirname "$0")/lib.sh"
e2e_init play_game_sound "$@"
e2e_start_display
e2e_start_sound_server
e2e_make_loud_voice_wav "$E2E_TMP/voice.wav" 12

recording="$E2E_TMP/game-sound.raw"
e2e_start_recording "$recording"
e2e_wait_recorded "$recording" 0.2

# level_summary FROM TO: "SOUNDING QUARTERS LONGEST_QUIET_SECONDS RMS_DBFS"
# for the recording from FROM to TO seconds: how many of its quarter seconds
# sound (a level above -60 dBFS; the game's output is digital silence while
# nothing plays), the longest stretch of quiet ones, and the level of all.
level_summary() {
    e2e_sound_levels "$recording" "$1" "$2" |
        awk '{ n++; power += ($2 > -999 ? 10 ^ ($2 / 10) : 0)
               if ($2 > -60) { sounding++; quiet = 0 } else if (++quiet > longest) longest = quiet }
             END { printf "%d %d %.2f %.1f\n", sounding, n, longest * 0.25,
                          (power > 0 ? 10 * log(power / n) / log(10) : -999) }'
}

# start_and_listen_to_silence: starts the game and checks that its playback
# stream is on qstk_speakers (OpenAL Soft picks its PulseAudio backend, and
# qstk_speakers is the default sink). Then, from the end of its start-up
# sounds (each of its eight sounds once, right after loading them; the
# longest lasts 4 s, played at a speed of at least 0.97), summarises 7 s of
# silence into sounding, quarters and longest_quiet.
start_and_listen_to_silence() {
    local started speakers deadline startup quiet_from quiet_to level
    started=$(e2e_recorded_seconds "$recording")
    e2e_start_game "$E2E_ROOT"
    e2e_wait_window 30
    speakers=$(pactl list short sinks | awk '$2 == "qstk_speakers" { print $1 }')
    deadline=$((SECONDS + 10))
    until pactl list short sink-inputs | awk -v s="$speakers" '$2 == s { found = 1 } END { exit !found }'; do
        e2e_expect_running "before it opened its sound output"
        [ $SECONDS -lt $deadline ] || e2e_fail "no playback stream on qstk_speakers: $(pactl list short sink-inputs)"
        sleep 0.2
    done
    e2e_wait_recorded "$recording" "$(awk -v s="$started" 'BEGIN { print s + 10 }')"
    startup=$(e2e_sound_levels "$recording" "$started" "$(awk -v s="$started" 'BEGIN { print s + 10 }')" |
        awk '$2 > -60 { print $1; exit }')
    [ -n "$startup" ] || e2e_fail "no start-up sound within 10 s of the start"
    quiet_from=$(awk -v s="$startup" 'BEGIN { print s + 4.5 }')
    quiet_to=$(awk -v s="$quiet_from" 'BEGIN { print s + 7 }')
    e2e_wait_recorded "$recording" "$quiet_to"
    read -r sounding quarters longest_quiet level <<<"$(level_summary "$quiet_from" "$quiet_to")"
    e2e_log "start-up sounds from $startup s; in silence from $quiet_from to $quiet_to s: $sounding" \
        "of $quarters quarter seconds sound, the longest quiet stretch lasts $longest_quiet s"
}

# Without a voice the spawn point needs about 16 minutes to reach an end of
# its line and turn with a swing sound, so the game can only sound by chance:
# a ball that falls by chance (0.00071 a frame) right onto the goal, or onto
# another that fell before, each contact with a sound of up to 11 s (4 s
# played at speed 0.37). That leaves no quiet stretch of 1.5 s in the 7 s in
# about 1 run in 200 (simulated from these figures); a fresh game is then
# listened to once more, and a game that kept sounding on its own fails both.
start_and_listen_to_silence
if awk -v q="$longest_quiet" 'BEGIN { exit !(q < 1.5) }'; then
    e2e_log "chance contacts sounded in silence; once more, in a fresh game"
    e2e_key Escape
    e2e_wait_exit 10
    start_and_listen_to_silence
    awk -v q="$longest_quiet" 'BEGIN { exit !(q >= 1.5) }' ||
        e2e_fail "the game kept sounding in silence in two runs: no quiet stretch of 1.5 s"
fi

# The loud voice turns the spawn point at an end of its line about every
# 0.8 s, each turn with a swing sound lasting 0.6 to 2.7 s, and drops a
# ball every 3 s that sounds on hitting another ball or the goal. The first
# second is left out: the loudness needs a tenth of a second to rise and the
# spawn point up to 0.8 s to reach an end.
voice_at=$(e2e_recorded_seconds "$recording")
e2e_play_into_microphone "$E2E_TMP/voice.wav"
loud_from=$(awk -v s="$voice_at" 'BEGIN { print s + 1 }')
loud_to=$(awk -v s="$voice_at" 'BEGIN { print s + 9 }')
e2e_wait_recorded "$recording" "$loud_to"
e2e_stop_microphone_players
read -r loud_sounding loud_quarters _ loud_level <<<"$(level_summary "$loud_from" "$loud_to")"
e2e_log "under the voice from $loud_from to $loud_to s: $loud_sounding of $loud_quarters quarter" \
    "seconds sound, at $loud_level dBFS"
sox -t raw -r 8000 -e signed -b 16 -c 1 "$recording" "$E2E_ARTIFACTS/game-sound.wav" ||
    e2e_fail "sox could not convert the recording"

[ $((loud_sounding * 10)) -ge $((loud_quarters * 9)) ] ||
    e2e_fail "only $loud_sounding of $loud_quarters quarter seconds sound under the loud voice"
awk -v l="$loud_level" 'BEGIN { exit !(l >= -40) }' ||
    e2e_fail "the game's sound under the loud voice is faint: $loud_level dBFS"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_expect_no_crash_signs
e2e_log "ok"
