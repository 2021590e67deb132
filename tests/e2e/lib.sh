# Shared helpers for the end-to-end tests of the real game binary.
#
# Each test script sources this file and calls e2e_init with its own name and
# the three arguments CTest passes: the game binary, the repository root and a
# folder for screenshots. Each test gets its own X server (Xvfb on a free
# display) and, when it asks for one, its own sound server whose default
# source is the monitor of a null sink named qstk_mic: whatever is played into
# qstk_mic is what the game hears from its microphone. The sound server is
# PulseAudio, or PipeWire with its PulseAudio server (e2e_use_sound_server).
# Everything started here is stopped by the exit trap. A service that cannot
# start fails the test; it never skips it.

set -u

E2E_NAME=
E2E_GAME=
E2E_ROOT=
E2E_ARTIFACTS=
E2E_TMP=
E2E_XVFB_PID=
E2E_PULSE_PID=
E2E_SOUND_SERVER=pulseaudio
E2E_DBUS_PID=
E2E_PIPEWIRE_PID=
E2E_WIREPLUMBER_PID=
E2E_PIPEWIRE_PULSE_STARTS=0
E2E_GAME_PID=
E2E_GAME_STATUS=
E2E_GAME_OUT=
E2E_GAME_ERR=
E2E_PLAYER_PIDS=()
E2E_RECORDER_PID=
E2E_WIN=
WIN_X=0
WIN_Y=0
WIN_W=0
WIN_H=0

# The window of the game, in pixels.
readonly E2E_WIDTH=473
readonly E2E_HEIGHT=761

e2e_log() { echo "[$E2E_NAME] $*"; }

# Prints the end of the game's output, then ends the test as failed.
e2e_fail() {
    echo "[$E2E_NAME] FAIL: $*" >&2
    e2e_dump_game_output >&2
    exit 1
}

e2e_dump_game_output() {
    local file
    for file in "$E2E_GAME_OUT" "$E2E_GAME_ERR"; do
        if [ -n "$file" ] && [ -s "$file" ]; then
            echo "---- last lines of $(basename "$file") ----"
            tail -n 40 "$file"
        fi
    done
    # A sanitizer report is read from its top: the first stack is the one.
    if [ -n "$E2E_GAME_ERR" ] && grep -qE '^==[0-9]+==ERROR|runtime error:' "$E2E_GAME_ERR"; then
        echo "---- sanitizer report in $(basename "$E2E_GAME_ERR") ----"
        sed -n '/^==[0-9]*==ERROR\|runtime error:/,$p' "$E2E_GAME_ERR" | head -n 150
    fi
}

# e2e_init NAME GAME_BINARY REPO_ROOT ARTIFACT_DIR
e2e_init() {
    E2E_NAME=$1
    if [ $# -ne 4 ]; then
        echo "usage: $0 GAME_BINARY REPO_ROOT ARTIFACT_DIR" >&2
        exit 2
    fi
    E2E_GAME=$(readlink -f "$2")
    E2E_ROOT=$(readlink -f "$3")
    E2E_ARTIFACTS=$4
    mkdir -p "$E2E_ARTIFACTS"
    E2E_ARTIFACTS=$(readlink -f "$E2E_ARTIFACTS")
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/qstk-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM HUP

    [ -x "$E2E_GAME" ] || e2e_fail "game binary not found: $E2E_GAME"
    local tool
    for tool in Xvfb xdotool xwininfo xwd convert identify; do
        command -v "$tool" >/dev/null || e2e_fail "missing tool: $tool (run scripts/install-deps.sh)"
    done

    # The game and the tools see only what this harness starts: no desktop
    # session, no user's sound server, no settings from a home folder.
    export HOME="$E2E_TMP/home"
    export XDG_RUNTIME_DIR="$E2E_TMP/run"
    export XDG_CONFIG_HOME="$E2E_TMP/home/.config"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER PULSE_SINK PULSE_SOURCE ALSOFT_DRIVERS
    unset DBUS_SESSION_BUS_ADDRESS PULSE_RUNTIME_PATH PIPEWIRE_RUNTIME_DIR PIPEWIRE_REMOTE XDG_STATE_HOME
    unset FAKETIME LD_PRELOAD
}

# Stops what this test started, by process id, the game first.
e2e_cleanup() {
    if [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        e2e_stop_pid "$E2E_GAME_PID"
    fi
    e2e_stop_microphone_players
    [ -n "$E2E_RECORDER_PID" ] && e2e_stop_pid "$E2E_RECORDER_PID"
    [ -n "$E2E_PULSE_PID" ] && e2e_stop_pid "$E2E_PULSE_PID"
    [ -n "$E2E_WIREPLUMBER_PID" ] && e2e_stop_pid "$E2E_WIREPLUMBER_PID"
    [ -n "$E2E_PIPEWIRE_PID" ] && e2e_stop_pid "$E2E_PIPEWIRE_PID"
    [ -n "$E2E_DBUS_PID" ] && e2e_stop_pid "$E2E_DBUS_PID"
    [ -n "$E2E_XVFB_PID" ] && e2e_stop_pid "$E2E_XVFB_PID"
    if [ -n "$E2E_TMP" ] && [ -z "${E2E_KEEP_TMP:-}" ]; then
        rm -rf "$E2E_TMP"
    fi
}

# Sends TERM, waits up to 3 seconds, then KILL.
e2e_stop_pid() {
    local pid=$1 i
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null
    for i in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# e2e_wait_until_ready NAME PID LOG COMMAND...: up to 15 s for COMMAND to
# succeed while the server PID runs; fails the test with its LOG otherwise.
e2e_wait_until_ready() {
    local name=$1 pid=$2 log=$3 deadline=$((SECONDS + 15))
    shift 3
    until "$@" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || {
            cat "$log" >&2
            e2e_fail "$name did not start"
        }
        [ $SECONDS -lt $deadline ] || e2e_fail "$name was not ready in 15 s"
        sleep 0.1
    done
}

# Starts Xvfb on the first free display number and exports DISPLAY.
e2e_start_display() {
    local number_file="$E2E_TMP/display-number"
    : >"$number_file"
    Xvfb -displayfd 3 -screen 0 1024x800x24 -nolisten tcp -noreset \
        3>"$number_file" >"$E2E_TMP/xvfb.log" 2>&1 </dev/null &
    E2E_XVFB_PID=$!
    e2e_wait_until_ready Xvfb "$E2E_XVFB_PID" "$E2E_TMP/xvfb.log" test -s "$number_file"
    export DISPLAY=":$(head -n 1 "$number_file")"
    xwininfo -root >/dev/null 2>&1 || e2e_fail "cannot reach the X server on $DISPLAY"
    e2e_log "Xvfb on display $DISPLAY"
}

# The descriptions of the two null sinks. RtAudio merges the devices of one
# direction that share a description, so each sink needs its own: with
# PulseAudio's default, both would be "Null Output", and the game could pick
# either monitor as its microphone.
readonly E2E_SPEAKERS_DESCRIPTION=QuillstackTestSpeakers
readonly E2E_MICROPHONE_DESCRIPTION=QuillstackTestMicrophone

# The description of the microphone that the game must list as its default
# input, set while this test's sound server runs: e2e_wait_window then checks
# that the game chose that microphone.
E2E_EXPECT_TEST_MICROPHONE=

# e2e_use_sound_server pulseaudio|pipewire: the kind of sound server this
# test starts, PulseAudio unless it asks for PipeWire's PulseAudio server.
e2e_use_sound_server() {
    case $1 in
        pulseaudio | pipewire) E2E_SOUND_SERVER=$1 ;;
        *) e2e_fail "unknown sound server \"$1\" (pulseaudio or pipewire)" ;;
    esac
}

e2e_sound_server_name() {
    if [ "$E2E_SOUND_SERVER" = pipewire ]; then echo pipewire-pulse; else echo PulseAudio; fi
}

# Starts a sound server for this test only: a null sink qstk_speakers for the
# game's sounds, a null sink qstk_mic whose monitor is the default source,
# i.e. the game's microphone.
e2e_start_sound_server() {
    e2e_start_sound_server_with \
        "load-module module-null-sink sink_name=qstk_speakers sink_properties=device.description=$E2E_SPEAKERS_DESCRIPTION" \
        "load-module module-null-sink sink_name=qstk_mic sink_properties=device.description=$E2E_MICROPHONE_DESCRIPTION" \
        "set-default-sink qstk_speakers" \
        "set-default-source qstk_mic.monitor"
    pactl info | grep -q '^Default Source: qstk_mic.monitor$' ||
        e2e_fail "$(e2e_sound_server_name)'s default source is not qstk_mic.monitor"
    e2e_log "$(e2e_sound_server_name) on $PULSE_SERVER, microphone = qstk_mic.monitor"
    E2E_EXPECT_TEST_MICROPHONE="Monitor of $E2E_MICROPHONE_DESCRIPTION"
}

# e2e_start_sound_server_with COMMAND...: starts this test's sound server of
# the kind chosen (e2e_use_sound_server) with the devices that the commands
# make, each a pactl command in one string ("set-default-sink qstk_speakers"),
# and exports PULSE_SERVER. Clients meet the server only once they are all
# in place. PulseAudio works as root: it runs in user mode with its own HOME
# and runtime folder and listens on its own socket.
e2e_start_sound_server_with() {
    command -v pactl >/dev/null || e2e_fail "missing tool: pactl"
    if [ "$E2E_SOUND_SERVER" = pipewire ]; then
        e2e_start_pipewire_pulse "$@"
        return
    fi
    local socket="$E2E_TMP/pulse.sock" script="$E2E_TMP/pulse.pa"
    command -v pulseaudio >/dev/null || e2e_fail "missing tool: pulseaudio"
    # A script's commands run before the server accepts its first client.
    {
        echo "load-module module-native-protocol-unix socket=$socket auth-anonymous=1"
        printf '%s\n' "$@"
    } >"$script"
    # Without DISPLAY the server does not try to launch a D-Bus session.
    env -u DISPLAY pulseaudio -n -F "$script" --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no --disable-shm=yes --log-target=stderr \
        >"$E2E_TMP/pulse.log" 2>&1 </dev/null &
    E2E_PULSE_PID=$!
    export PULSE_SERVER="unix:$socket"
    e2e_wait_until_ready PulseAudio "$E2E_PULSE_PID" "$E2E_TMP/pulse.log" pactl info
}

# Starts this test's PipeWire: a session bus of its own, then pipewire and
# wireplumber, each waited for. Their sockets lie in the test's runtime
# folder and they talk on its bus only, so tests in parallel never meet.
# Without ALSA cards, bluez or logind (as root, without systemd),
# wireplumber warns and goes on.
e2e_start_pipewire() {
    local tool
    for tool in dbus-daemon pipewire wireplumber pipewire-pulse pw-cli; do
        command -v "$tool" >/dev/null || e2e_fail "missing tool: $tool (run scripts/install-deps.sh)"
    done
    E2E_DBUS_PID=$(dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --fork \
        --print-pid 2>"$E2E_TMP/dbus.log" </dev/null) ||
        e2e_fail "the session bus did not start: $(cat "$E2E_TMP/dbus.log")"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    pipewire >"$E2E_TMP/pipewire.log" 2>&1 </dev/null &
    E2E_PIPEWIRE_PID=$!
    e2e_wait_until_ready PipeWire "$E2E_PIPEWIRE_PID" "$E2E_TMP/pipewire.log" timeout 2 pw-cli info 0
    wireplumber >"$E2E_TMP/wireplumber.log" 2>&1 </dev/null &
    E2E_WIREPLUMBER_PID=$!
    # WirePlumber keeps the default devices in its "default" metadata.
    e2e_wait_until_ready WirePlumber "$E2E_WIREPLUMBER_PID" "$E2E_TMP/wireplumber.log" \
        e2e_pipewire_has_metadata default
    e2e_log "PipeWire (pid $E2E_PIPEWIRE_PID) and WirePlumber (pid $E2E_WIREPLUMBER_PID) on bus $DBUS_SESSION_BUS_ADDRESS"
}

e2e_pipewire_has_metadata() {
    timeout 2 pw-cli ls Metadata | grep -qF "metadata.name = \"$1\""
}

# e2e_start_pipewire_pulse COMMAND...: starts pipewire-pulse (PipeWire first,
# once a test), runs the pactl commands on it and waits for the defaults
# they set. Each start listens on a socket of its own; the game's
# PULSE_SERVER, $XDG_RUNTIME_DIR/pulse/native, is a link switched to it only
# then: the devices vanish with a killed pipewire-pulse, and a game retrying
# meanwhile would otherwise meet a new one without them.
e2e_start_pipewire_pulse() {
    local runtime server command words
    [ -n "$E2E_PIPEWIRE_PID" ] || e2e_start_pipewire
    E2E_PIPEWIRE_PULSE_STARTS=$((E2E_PIPEWIRE_PULSE_STARTS + 1))
    runtime="$XDG_RUNTIME_DIR/pulse-$E2E_PIPEWIRE_PULSE_STARTS"
    mkdir -m 700 -p "$runtime" "$XDG_RUNTIME_DIR/pulse"
    PULSE_RUNTIME_PATH=$runtime pipewire-pulse \
        >"$E2E_TMP/pipewire-pulse-$E2E_PIPEWIRE_PULSE_STARTS.log" 2>&1 </dev/null &
    E2E_PULSE_PID=$!
    server="unix:$runtime/native"
    e2e_wait_until_ready pipewire-pulse "$E2E_PULSE_PID" \
        "$E2E_TMP/pipewire-pulse-$E2E_PIPEWIRE_PULSE_STARTS.log" env PULSE_SERVER="$server" pactl info
    PULSE_SERVER=$server pactl info | grep -q '^Server Name: PulseAudio (on PipeWire ' ||
        e2e_fail "not PipeWire's PulseAudio server: $(PULSE_SERVER=$server pactl info | grep '^Server Name')"
    for command in "$@"; do
        read -ra words <<<"$command"
        PULSE_SERVER=$server pactl "${words[@]}" >/dev/null ||
            e2e_fail "pipewire-pulse refused: pactl $command"
        case ${words[0]} in
            set-default-sink | set-default-source)
                e2e_wait_until_ready "the default ${words[0]#set-default-} ${words[1]}" \
                    "$E2E_PULSE_PID" "$E2E_TMP/pipewire-pulse-$E2E_PIPEWIRE_PULSE_STARTS.log" \
                    e2e_pipewire_default_is "$server" "${words[0]#set-default-}" "${words[1]}"
                ;;
        esac
    done
    ln -sfn "$runtime/native" "$XDG_RUNTIME_DIR/pulse/native.new"
    mv -fT "$XDG_RUNTIME_DIR/pulse/native.new" "$XDG_RUNTIME_DIR/pulse/native"
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
    e2e_log "pipewire-pulse (pid $E2E_PULSE_PID) on $PULSE_SERVER: $(pactl info | grep '^Server Name')"
}

# e2e_pipewire_default_is SERVER sink|source NAME: whether NAME is the
# default that the server reports, the one WirePlumber chose.
e2e_pipewire_default_is() {
    [ "$(PULSE_SERVER=$1 pactl "get-default-$2")" = "$3" ]
}

# Fails unless the audio device list that the game printed at start-up marks
# the device described as E2E_EXPECT_TEST_MICROPHONE (the monitor of qstk_mic
# with e2e_start_sound_server) as its default input, so that what a test
# plays into the microphone is what the game hears. Waits up to 10 s for the
# list.
e2e_expect_test_microphone() {
    local deadline=$((SECONDS + 10)) microphone=$E2E_EXPECT_TEST_MICROPHONE
    until grep -q '^Audio devices' "$E2E_GAME_OUT"; do
        e2e_expect_running "before it listed its audio devices"
        [ $SECONDS -lt $deadline ] || e2e_fail "the game listed no audio devices in 10 s"
        sleep 0.1
    done
    grep -F '[default input]' "$E2E_GAME_OUT" | grep -qF "] $microphone (" ||
        e2e_fail "the game's default input is not the test microphone \"$microphone\": $(grep -F '[default input]' "$E2E_GAME_OUT" || echo "no device marked [default input]")"
}

# Kills this test's PulseAudio server (PulseAudio, or pipewire-pulse with
# PipeWire going on) as a crash would, leaving its socket file behind; its
# devices vanish with it. e2e_start_sound_server starts a new one that the
# game finds at the same PULSE_SERVER.
e2e_kill_sound_server() {
    [ -n "$E2E_PULSE_PID" ] || e2e_fail "no sound server to kill"
    kill -KILL "$E2E_PULSE_PID" 2>/dev/null
    wait "$E2E_PULSE_PID" 2>/dev/null
    E2E_PULSE_PID=
    e2e_log "$(e2e_sound_server_name) killed"
}

# Leaves the game without any sound server: a socket that does not exist.
e2e_no_sound_server() {
    export PULSE_SERVER="unix:$E2E_TMP/no-such-pulse-socket"
    E2E_EXPECT_TEST_MICROPHONE=
    unset ALSOFT_DRIVERS
}

# e2e_speak OUT: writes speech as a 44.1 kHz stereo WAV peaking at -3 dBFS.
e2e_speak() {
    command -v espeak-ng >/dev/null || e2e_fail "missing tool: espeak-ng"
    command -v sox >/dev/null || e2e_fail "missing tool: sox"
    espeak-ng -a 200 -w "$E2E_TMP/speech-raw.wav" \
        "quill stack. drop the balls, drop the books, louder, louder, louder" ||
        e2e_fail "espeak-ng could not speak"
    sox "$E2E_TMP/speech-raw.wav" -r 44100 -c 2 "$1" gain -n -3 ||
        e2e_fail "sox could not convert the speech"
}

# Writes a WAV of speech followed by a loud tone, for the microphone.
e2e_make_speech_wav() {
    local out=$1
    e2e_speak "$E2E_TMP/speech.wav"
    sox -n -r 44100 -c 2 "$E2E_TMP/tone.wav" synth 2 sine 300 vol 0.9 ||
        e2e_fail "sox could not make a tone"
    sox "$E2E_TMP/speech.wav" "$E2E_TMP/tone.wav" "$out" || e2e_fail "sox could not join"
}

# e2e_make_loud_voice_wav OUT SECONDS: speech over a steady 300 Hz tone,
# repeated to last at least SECONDS, for the microphone. The game's loudness
# is the smoothed RMS of its microphone buffers: speech alone, even at full
# scale, keeps it below 0.2 and dips between words; over the tone it stays
# within about 0.43 to 0.46, above 0.35, the loudness past which the voice
# forces every kind of spawn.
e2e_make_loud_voice_wav() {
    local out=$1 seconds=$2 length repeats
    e2e_speak "$E2E_TMP/speech.wav"
    sox "$E2E_TMP/speech.wav" "$E2E_TMP/speech-soft.wav" gain -n -8.5 ||
        e2e_fail "sox could not soften the speech"
    length=$(soxi -D "$E2E_TMP/speech-soft.wav") || e2e_fail "soxi cannot read the speech"
    sox -n -r 44100 -c 2 "$E2E_TMP/hum.wav" synth "$length" sine 300 vol 0.62 ||
        e2e_fail "sox could not make a tone"
    sox -m -v 1 "$E2E_TMP/speech-soft.wav" -v 1 "$E2E_TMP/hum.wav" "$E2E_TMP/voice-once.wav" ||
        e2e_fail "sox could not mix the speech over the tone"
    repeats=$(awk -v s="$seconds" -v l="$length" 'BEGIN { print int(s / l) }')
    sox "$E2E_TMP/voice-once.wav" "$out" repeat "$repeats" || e2e_fail "sox could not repeat the voice"
}

# Plays a WAV into the microphone sink, in the background.
e2e_play_into_microphone() {
    local wav=$1
    paplay -d qstk_mic "$wav" >>"$E2E_TMP/paplay.log" 2>&1 </dev/null &
    E2E_PLAYER_PIDS+=($!)
}

# e2e_feed_pipe_source FIFO WAV: plays a WAV into the FIFO of a
# module-pipe-source made with format=float32le rate=44100 channels=2, in the
# background. PulseAudio's pipe source posts whatever it reads at once, so the
# whole file would come as one burst; the writer goes at the pace of the
# clock, in tenths of a second, one tenth ahead against gaps.
# PipeWire's reads no faster than real time in any case. Neither reads while
# nothing records from it: the writer then waits.
e2e_feed_pipe_source() {
    local fifo=$1 raw
    raw="$E2E_TMP/feed-$(basename "$2" .wav).raw"
    sox "$2" -t raw -e floating-point -b 32 -L -r 44100 -c 2 "$raw" ||
        e2e_fail "sox could not convert $2 for the pipe source"
    (
        # 4410 frames of 8 bytes: a tenth of a second.
        chunk=35280 chunks=$((($(stat -c %s "$raw") + 35279) / 35280)) k=0
        start=${EPOCHREALTIME//[^0-9]/}
        exec 3>"$fifo"
        while [ "$k" -lt "$chunks" ]; do
            wait_us=$((start + (k - 1) * 100000 - ${EPOCHREALTIME//[^0-9]/}))
            [ "$wait_us" -le 0 ] || sleep "$((wait_us / 1000000)).$(printf %06d $((wait_us % 1000000)))"
            dd if="$raw" bs="$chunk" skip="$k" count=1 status=none >&3 || exit 1
            k=$((k + 1))
        done
    ) >>"$E2E_TMP/feed.log" 2>&1 </dev/null &
    E2E_PLAYER_PIDS+=($!)
}

# Stops every sound played into the microphone so far: silence from now on.
e2e_stop_microphone_players() {
    local pid
    for pid in "${E2E_PLAYER_PIDS[@]}"; do
        e2e_stop_pid "$pid"
    done
    E2E_PLAYER_PIDS=()
}

# e2e_start_recording FILE: records what the game plays, the monitor of the
# qstk_speakers sink, into FILE in the background: raw signed 16-bit mono
# samples at 8 kHz, so that its length is its clock (16000 bytes a second).
e2e_start_recording() {
    command -v parec >/dev/null || e2e_fail "missing tool: parec"
    parec -d qstk_speakers.monitor --raw --format=s16le --rate=8000 --channels=1 \
        --latency-msec=50 >"$1" 2>>"$E2E_TMP/parec.log" </dev/null &
    E2E_RECORDER_PID=$!
}

# e2e_recorded_seconds FILE: how many seconds the recording holds so far.
e2e_recorded_seconds() {
    awk -v bytes="$(stat -c %s "$1")" 'BEGIN { printf "%.2f\n", bytes / 16000 }'
}

# e2e_wait_recorded FILE SECONDS: waits until the recording holds SECONDS
# seconds; fails if the game, once started, ends meanwhile.
e2e_wait_recorded() {
    local deadline=$((SECONDS + 30))
    until awk -v now="$(e2e_recorded_seconds "$1")" -v want="$2" 'BEGIN { exit !(now >= want) }'; do
        [ -z "$E2E_GAME_PID" ] || e2e_expect_running "while its sound was recorded"
        [ $SECONDS -lt $deadline ] || e2e_fail "the recording did not reach $2 s: $(cat "$E2E_TMP/parec.log")"
        sleep 0.1
    done
}

# e2e_sound_levels FILE FROM TO: the level of each quarter second of the
# recording from FROM to TO seconds, one a line: "START_SECONDS DBFS", the
# RMS in dB below full scale, -999 for digital silence.
e2e_sound_levels() {
    local file=$1 from=$2 to=$3 skip count
    skip=$(awk -v s="$from" 'BEGIN { print 2 * int(s * 8000) }')
    count=$(awk -v s="$from" -v e="$to" 'BEGIN { print 2 * (int(e * 8000) - int(s * 8000)) }')
    od -An -v -td2 -w2 -j "$skip" -N "$count" "$file" |
        awk -v from="$from" '{ sum += ($1 / 32768) ^ 2; n++ }
            n == 2000 { rms = sqrt(sum / n)
                        printf "%.2f %.1f\n", from + k * 0.25, (rms > 0 ? 20 * log(rms) / log(10) : -999)
                        k++; sum = 0; n = 0 }'
}

# e2e_expect_space_starts_game SHOTS: with the title screen shown, Space
# starts the game: the title text leaves the title rows (y 220..310 of the
# window). Only edges are counted, never colours. Screenshots are kept as
# SHOTS-title.png and SHOTS-playing.png.
e2e_expect_space_starts_game() {
    local title playing
    title=$(e2e_text_rows_of_shots "$1-title" 3 most 220 310)
    e2e_log "title screen: $title text rows"
    [ "$title" -ge 15 ] || e2e_fail "no title text before Space ($title text rows)"
    e2e_key space
    sleep 1.5
    playing=$(e2e_text_rows_of_shots "$1-playing" 4 fewest 220 310)
    e2e_log "after Space: $playing text rows"
    [ "$playing" -lt 8 ] && [ $((playing * 3)) -lt "$title" ] ||
        e2e_fail "the title text is still there after Space ($playing text rows, $title before)"
}

# e2e_shelves: how many shelves the game has announced so far.
e2e_shelves() { grep -c '^shelf with [0-9]* books ' "$E2E_GAME_OUT"; }

# e2e_wait_capture_stream SECONDS: until the game records from the server.
e2e_wait_capture_stream() {
    local deadline=$((SECONDS + $1))
    until pactl list short source-outputs 2>/dev/null | grep -q .; do
        e2e_expect_running "while waiting for its microphone stream"
        [ $SECONDS -lt $deadline ] || e2e_fail "no microphone stream on the server after $1 s"
        sleep 0.2
    done
}

# e2e_start_game WORKDIR [COMMAND PREFIX...]: starts the game from WORKDIR,
# its standard output and error into files, e.g. under faketime with a prefix.
e2e_start_game() {
    local workdir=$1
    shift
    E2E_GAME_OUT="$E2E_TMP/game.out"
    E2E_GAME_ERR="$E2E_TMP/game.err"
    (cd "$workdir" && exec "$@" "$E2E_GAME") >"$E2E_GAME_OUT" 2>"$E2E_GAME_ERR" </dev/null &
    E2E_GAME_PID=$!
    E2E_GAME_STATUS=
    e2e_log "game started (pid $E2E_GAME_PID) in $workdir ${*:+under $*}"
}

# Prints a scratch working folder for the game whose data/qstkmedia links
# to the repository's media, so that screenshots leave data/ clean.
e2e_scratch_workdir() {
    [ -d "$E2E_ROOT/data/qstkmedia" ] || e2e_fail "no media in $E2E_ROOT/data/qstkmedia (build first)"
    local workdir="$E2E_TMP/work"
    mkdir -p "$workdir/data"
    ln -sfn "$E2E_ROOT/data/qstkmedia" "$workdir/data/qstkmedia"
    echo "$workdir"
}

# e2e_wait_png FILE: up to 5 s for a complete PNG, while the game runs.
e2e_wait_png() {
    local deadline=$((SECONDS + 5))
    until [ -s "$1" ] && identify "$1" >/dev/null 2>&1; do
        e2e_expect_running "while waiting for $(basename "$1")"
        [ $SECONDS -lt $deadline ] || e2e_fail "no $(basename "$1") after 5 s"
        sleep 0.2
    done
}

# e2e_log_lines: how many lines the game has written to its output and error
# so far, not counting the announcements of shelves it drops (by voice or by
# chance, at any time).
e2e_log_lines() { cat "$E2E_GAME_OUT" "$E2E_GAME_ERR" | grep -vc '^shelf with '; }

e2e_game_running() { [ -z "$E2E_GAME_STATUS" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; }

# Fails unless the game is still running.
e2e_expect_running() {
    if ! e2e_game_running; then
        wait "$E2E_GAME_PID" 2>/dev/null
        e2e_fail "the game ended early (status $?) $*"
    fi
}

# e2e_wait_window SECONDS: waits for the window titled "Quillstack" and sets
# E2E_WIN and its geometry WIN_X WIN_Y WIN_W WIN_H (root pixels).
e2e_wait_window() {
    local deadline=$((SECONDS + $1))
    E2E_WIN=
    while :; do
        e2e_expect_running "before its window showed"
        E2E_WIN=$(xdotool search --onlyvisible --name '^Quillstack$' 2>/dev/null | head -n 1)
        [ -n "$E2E_WIN" ] && break
        [ $SECONDS -lt $deadline ] || e2e_fail "no visible window titled Quillstack after $1 s"
        sleep 0.2
    done
    # Without a window manager the window may sit partly off the screen;
    # put it where a dump of the whole screen shows all of it.
    xdotool windowmove --sync "$E2E_WIN" 16 16 2>/dev/null || xdotool windowmove "$E2E_WIN" 16 16
    e2e_read_geometry
    e2e_log "window $E2E_WIN: ${WIN_W}x${WIN_H} at ($WIN_X, $WIN_Y)"
    [ -z "$E2E_EXPECT_TEST_MICROPHONE" ] || e2e_expect_test_microphone
}

e2e_read_geometry() {
    local info
    info=$(xwininfo -id "$E2E_WIN") || e2e_fail "xwininfo cannot read window $E2E_WIN"
    WIN_X=$(sed -n 's/^ *Absolute upper-left X: *\(-\?[0-9]*\)$/\1/p' <<<"$info")
    WIN_Y=$(sed -n 's/^ *Absolute upper-left Y: *\(-\?[0-9]*\)$/\1/p' <<<"$info")
    WIN_W=$(sed -n 's/^ *Width: *\([0-9]*\)$/\1/p' <<<"$info")
    WIN_H=$(sed -n 's/^ *Height: *\([0-9]*\)$/\1/p' <<<"$info")
}

# e2e_wait_exit SECONDS: waits for the game to end; sets E2E_GAME_STATUS.
e2e_wait_exit() {
    local deadline=$((SECONDS + $1))
    while kill -0 "$E2E_GAME_PID" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || e2e_fail "the game did not end within $1 s"
        sleep 0.1
    done
    wait "$E2E_GAME_PID"
    E2E_GAME_STATUS=$?
    E2E_GAME_PID=
}

# Gives the game's window the keyboard focus (there is no window manager).
e2e_focus() {
    xdotool windowfocus --sync "$E2E_WIN" 2>/dev/null || xdotool windowfocus "$E2E_WIN" ||
        e2e_fail "cannot focus the game window"
}

# e2e_key KEY...: types keys (xdotool names: Escape, space, h, S) into the game.
e2e_key() {
    e2e_focus
    xdotool key --clearmodifiers --delay 80 "$@" || e2e_fail "xdotool could not press $*"
}

# Shows or hides the debug text with h. Unlike e2e_key it leaves a held
# mouse button down: xdotool lets go of it to clear the modifiers.
e2e_toggle_debug_text() {
    e2e_focus
    xdotool key h || e2e_fail "xdotool could not press h"
}

# e2e_screenshot FILE: the game window, cut from a dump of the whole screen.
e2e_screenshot() {
    local out=$1
    xwd -root -silent >"$E2E_TMP/root.xwd" || e2e_fail "xwd could not dump the screen"
    convert "xwd:$E2E_TMP/root.xwd" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage \
        "png:$out" || e2e_fail "convert could not cut the window from the screen dump"
}

# e2e_text_rows PNG Y0 Y1 [X0 X1]: how many pixel rows in [Y0, Y1) look like
# text, across the whole width or only from X0 to X1: rows with at least 12
# pixels on a sharp edge in any colour channel. Thin lines cross a row in 2
# or 3 such pixels; a line of text gives many more. No colour is assumed:
# the game's colours drift.
e2e_text_rows() {
    local png=$1 y0=$2 y1=$3 x0=${4:-0} x1=${5:-}
    local height=$((y1 - y0)) width
    if [ -z "$x1" ]; then
        x1=$(identify -format '%w' "$png") || e2e_fail "cannot read $png"
    fi
    width=$((x1 - x0))
    convert "$png" -crop "${width}x${height}+${x0}+${y0}" +repage -separate -edge 1 \
        -evaluate-sequence max -threshold 30% -filter box -resize "1x${height}!" \
        -colorspace gray -depth 16 txt:- |
        awk -v w="$width" 'NR > 1 && match($0, /\([0-9.]+/) {
            if (substr($0, RSTART + 1, RLENGTH - 1) / 65535 * w >= 12) n++ }
            END { print n + 0 }'
}

# e2e_text_rows_of_shots PREFIX SHOTS most|fewest Y0 Y1 [X0 X1]: takes
# SHOTS screenshots 0.3 s apart and prints the most or the fewest text rows
# (e2e_text_rows) that any of them shows in [Y0, Y1), across the whole width
# or from X0 to X1. The picked screenshot is kept as PREFIX.png among the
# artifacts. The most suits blinking texts; the fewest, rows that objects
# dropped by chance may be falling through.
e2e_text_rows_of_shots() {
    local prefix=$1 shots=$2 pick=$3 shot rows result=
    shift 3
    for shot in $(seq "$shots"); do
        e2e_expect_running "while screenshots were taken"
        e2e_screenshot "$E2E_TMP/$prefix-$shot.png"
        rows=$(e2e_text_rows "$E2E_TMP/$prefix-$shot.png" "$@")
        if [ -z "$result" ] || { [ "$pick" = most ] && [ "$rows" -gt "$result" ]; } ||
            { [ "$pick" = fewest ] && [ "$rows" -lt "$result" ]; }; then
            result=$rows
            cp "$E2E_TMP/$prefix-$shot.png" "$E2E_ARTIFACTS/$prefix.png"
        fi
        sleep 0.3
    done
    echo "$result"
}

# e2e_colour_spread PNG: the standard deviation of the picture's grey
# values, 0 for a uniform picture, in 0..1.
e2e_colour_spread() {
    convert "$1" -colorspace gray -format '%[fx:standard_deviation]' info:
}

# e2e_background_colour PNG: the picture's most common colour.
e2e_background_colour() {
    convert "$1" -format %c histogram:info:- | sort -rn | head -n 1 |
        grep -o 'srgb([0-9,]*)\|gray([0-9]*)\|#[0-9A-Fa-f]\{6\}' | head -n 1
}

# e2e_solid_pixels PNG X Y W H: prints "x y" (window pixels) of each pixel in
# the box whose whole 3x3 neighbourhood differs from the background, the
# picture's most common colour. One-pixel lines vanish. The colours drift,
# at times close to the background: the fuzz is small.
e2e_solid_pixels() {
    local png=$1 x=$2 y=$3 w=$4 h=$5 background
    background=$(e2e_background_colour "$png")
    convert "$png" -crop "${w}x${h}+${x}+${y}" +repage -fuzz 3% -fill black -opaque "$background" \
        -fill white +opaque black -colorspace gray -morphology Erode Square:1 -depth 8 txt:- |
        awk -F'[,: ]+' -v x="$x" -v y="$y" 'NR > 1 && $0 ~ /#FFFFFF|gray\(255\)|white/ { print $1 + x, $2 + y }'
}

# e2e_differing_pixels PNG X Y W H: how many pixels of the box differ from
# the background, the picture's most common colour.
e2e_differing_pixels() {
    local png=$1 background
    background=$(e2e_background_colour "$png")
    convert "$png" -crop "${4}x${5}+${2}+${3}" +repage -fuzz 3% -fill black -opaque "$background" \
        -fill white +opaque black -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}

# e2e_output_count REGEX: how many lines of the game's standard output match
# the extended regular expression.
e2e_output_count() {
    grep -cE -- "$1" "$E2E_GAME_OUT" || true
}

# e2e_wait_output REGEX COUNT SECONDS: waits, while the game runs, until at
# least COUNT lines of its standard output match REGEX; returns 1 if they
# have not come after SECONDS.
e2e_wait_output() {
    local deadline=$((SECONDS + $3))
    until [ "$(e2e_output_count "$1")" -ge "$2" ]; do
        e2e_expect_running "while waiting for its output"
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# e2e_ocr PNG X Y W H: the text that tesseract reads in the box. Only light
# pixels are kept, as black on white, and the box is enlarged four times:
# the game's small text is light on a dark background and too small to read
# as it is.
e2e_ocr() {
    command -v tesseract >/dev/null || e2e_fail "missing tool: tesseract (run scripts/install-deps.sh)"
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace gray -resize 400% \
        -threshold 60% -negate "$E2E_TMP/ocr.png" || e2e_fail "convert could not prepare $1 for OCR"
    tesseract "$E2E_TMP/ocr.png" - --psm 6 2>/dev/null || e2e_fail "tesseract could not read $1"
}

# e2e_drag FROM_X FROM_Y TO_X TO_Y STEPS: presses the left button at FROM
# (window pixels) and moves the mouse to TO in STEPS steps a tenth of a second
# apart. The button stays down until e2e_release.
e2e_drag() {
    e2e_focus
    xdotool mousemove --window "$E2E_WIN" "$1" "$2" || e2e_fail "xdotool cannot move the mouse"
    sleep 0.2
    xdotool mousedown 1 || e2e_fail "xdotool cannot press the mouse button"
    e2e_move_mouse "$@"
}

# e2e_move_mouse FROM_X FROM_Y TO_X TO_Y STEPS: moves the mouse from FROM to
# TO (window pixels) in STEPS steps a tenth of a second apart, the button as
# it is.
e2e_move_mouse() {
    local from_x=$1 from_y=$2 to_x=$3 to_y=$4 steps=$5 step
    for step in $(seq "$steps"); do
        xdotool mousemove --window "$E2E_WIN" $((from_x + (to_x - from_x) * step / steps)) \
            $((from_y + (to_y - from_y) * step / steps))
        sleep 0.1
    done
}

e2e_release() { xdotool mouseup 1 || e2e_fail "xdotool cannot release the mouse button"; }

# e2e_hud_text PNG: what OCR reads where the debug text lies, x 0..130 and
# y 35..195, left of the goal's rim (x 133 at the least) and of the sound
# line's label.
e2e_hud_text() { e2e_ocr "$1" 0 35 130 160; }

# e2e_head_distance: the distance in whole pixels from the ragdoll's head to
# the goal's centre, as the debug text's "leveldist" line reads while it is
# shown; empty when three screenshots in a row give no such line. This is
# the game's own word on where the head is, whatever else lies around it.
# The last screenshot read stays in $E2E_TMP/hud.png. The line is read on
# its own, x 0..175 and y 122..147: below the lowest
# goal's rim (y 119), wide enough for the whole number. OCR may put spaces
# into it; only a number with its decimal point counts, so that a cut or
# garbled read does not.
e2e_head_distance() {
    local try distance=
    for try in 1 2 3; do
        e2e_screenshot "$E2E_TMP/hud.png"
        distance=$(e2e_ocr "$E2E_TMP/hud.png" 0 122 175 25 | tr -d ' ' |
            sed -nE 's/^leveldist[:;.,]?([0-9]+)\.[0-9].*$/\1/p' | head -n 1)
        [ -n "$distance" ] && break
        sleep 0.1
    done
    echo "$distance"
}

# e2e_ragdoll_candidates PNG: points to press to grab the ragdoll, one "x y"
# a line, best first. It falls from near (10, 511) onto the floor at the
# window's left edge, in the bottom-left box searched (x 0..140, y 560..722,
# above the clock bar). First come the middles of head-sized discs: solid
# pixels with a solid disc of radius 3 around them, in clusters of 25 at
# most: a head of radius 6 pixels or its echo's (limbs are too thin, books
# and balls too large, its body triangle is an outline). Then one point per
# 8-pixel cell of solid pixels, the one nearest the centre of the cell's
# solid pixels. Within each group the nearest to (10, 700) come first. Its
# echo, books, balls and triangles dropped by chance lie there too: a grab
# has to be checked.
e2e_ragdoll_candidates() {
    e2e_solid_pixels "$1" 0 560 140 162 |
        awk '{ solid[$1, $2] = 1; px[NR] = $1; py[NR] = $2 }
            function near(x, y) { return (x - 10) ^ 2 + (y - 700) ^ 2 }
            END {
                for (i = 1; i <= NR; i++) {
                    x = px[i]; y = py[i]; core = 1
                    for (dx = -3; dx <= 3 && core; dx++)
                        for (dy = -3; dy <= 3; dy++)
                            if (dx * dx + dy * dy <= 9 && !((x + dx, y + dy) in solid)) { core = 0; break }
                    if (core) { cores++; kx[cores] = x; ky[cores] = y; iscore[x, y] = cores }
                    c = int(x / 8) " " int(y / 8); n[c]++; cx[c, n[c]] = x; cy[c, n[c]] = y
                    sx[c] += x; sy[c] += y
                }
                # Clusters of touching core pixels, by flood fill.
                for (k = 1; k <= cores; k++) {
                    if (k in seen) continue
                    top = 1; stack[1] = k; seen[k] = 1; size = 0; sumx = 0; sumy = 0
                    while (top > 0) {
                        j = stack[top--]; size++; sumx += kx[j]; sumy += ky[j]
                        for (dx = -1; dx <= 1; dx++)
                            for (dy = -1; dy <= 1; dy++)
                                if ((kx[j] + dx, ky[j] + dy) in iscore) {
                                    m = iscore[kx[j] + dx, ky[j] + dy]
                                    if (!(m in seen)) { seen[m] = 1; stack[++top] = m }
                                }
                    }
                    if (size <= 25) {
                        x = int(sumx / size + 0.5); y = int(sumy / size + 0.5)
                        print 0, near(x, y), x, y
                    }
                }
                for (c in n) {
                    mx = sx[c] / n[c]; my = sy[c] / n[c]; b = 1
                    for (i = 2; i <= n[c]; i++)
                        if ((cx[c, i] - mx) ^ 2 + (cy[c, i] - my) ^ 2 < (cx[c, b] - mx) ^ 2 + (cy[c, b] - my) ^ 2) b = i
                    print 1, near(cx[c, b], cy[c, b]), cx[c, b], cy[c, b]
                }
            }' |
        sort -k1,1n -k2,2n | cut -d' ' -f3-
}

# Where a grab lifts what it holds: left of where dropped objects fall, below
# the debug text. Held there, the head is about 350 to 450 pixels from any
# goal centre; resting on the floor, at least 640.
readonly E2E_LIFT_X=60
readonly E2E_LIFT_Y=400

# e2e_head_lifted REST NOW: whether a head REST pixels from the goal's
# centre on the floor, now NOW pixels, has been lifted to the lift point:
# 100 pixels nearer at least, and 300 to 560 pixels from the goal.
e2e_head_lifted() { [ "$2" -le $(($1 - 100)) ] && [ "$2" -ge 300 ] && [ "$2" -le 560 ]; }

# e2e_grab_ragdoll SECONDS: with the debug text shown, grabs the ragdoll and
# lifts it to (E2E_LIFT_X, E2E_LIFT_Y), the button kept down. A grab holds
# the ragdoll when the head's distance to the goal drops as the mouse lifts
# (e2e_head_lifted) and stays so through a shake of the mouse; anything else
# that a press picks up (a book, a ball, a triangle; its echo cannot be
# grabbed) is carried off to the right, away from the ragdoll, and let go. Tries the
# candidate points of fresh screenshots for up to SECONDS; returns 1 if no
# grab held the ragdoll.
e2e_grab_ragdoll() {
    local deadline=$((SECONDS + $1)) rest grab_x grab_y check held shaken tries=0
    while [ $SECONDS -lt $deadline ]; do
        e2e_expect_running "while grabbing the ragdoll"
        rest=$(e2e_head_distance)
        if [ -z "$rest" ]; then
            # An object falling past the line can hide it for a moment.
            e2e_log "no leveldist line read in the debug text"
            sleep 0.5
            continue
        fi
        cp "$E2E_TMP/hud.png" "$E2E_TMP/ragdoll.png"
        e2e_ragdoll_candidates "$E2E_TMP/ragdoll.png" | head -n 12 >"$E2E_TMP/ragdoll-grab-points"
        while read -r grab_x grab_y && [ $SECONDS -lt $deadline ]; do
            tries=$((tries + 1))
            e2e_drag "$grab_x" "$grab_y" "$E2E_LIFT_X" "$E2E_LIFT_Y" 5
            # A slow build runs the physics slower: a head on its way up is
            # given more time; one that has not moved is not.
            for check in 1 2 3; do
                sleep 0.2
                held=$(e2e_head_distance)
                [ -n "$held" ] || continue
                if e2e_head_lifted "$rest" "$held"; then
                    # A ragdoll lying on a grabbed object rises with it but
                    # slides off when shaken; a held one stays up.
                    e2e_move_mouse "$E2E_LIFT_X" "$E2E_LIFT_Y" $((E2E_LIFT_X + 40)) "$E2E_LIFT_Y" 3
                    e2e_move_mouse $((E2E_LIFT_X + 40)) "$E2E_LIFT_Y" "$E2E_LIFT_X" "$E2E_LIFT_Y" 3
                    sleep 0.5
                    shaken=$(e2e_head_distance)
                    if [ -n "$shaken" ] && e2e_head_lifted "$rest" "$shaken"; then
                        e2e_log "grab $tries at ($grab_x, $grab_y) holds the ragdoll: head $rest, then $held and $shaken after a shake, pixels from the goal"
                        return 0
                    fi
                    held="$held, then ${shaken:-unread} after a shake"
                    break
                fi
                [ "$held" -le $((rest - 30)) ] || break
            done
            e2e_move_mouse "$E2E_LIFT_X" "$E2E_LIFT_Y" 420 "$E2E_LIFT_Y" 4
            e2e_release
            e2e_log "grab $tries at ($grab_x, $grab_y) missed the ragdoll: head $rest, then ${held:-unread} pixels from the goal"
            sleep 0.3
        done <"$E2E_TMP/ragdoll-grab-points"
    done
    cp "$E2E_TMP/ragdoll.png" "$E2E_ARTIFACTS/$E2E_NAME-ragdoll-missed.png"
    e2e_log "no grab held the ragdoll in $1 s ($tries tries)"
    return 1
}

# The line the game prints when the ragdoll's head reaches the goal.
readonly E2E_LEVEL_DONE_LINE='^leveldone = true; distance '

# e2e_start_game_holding_ragdoll WORKDIR: starts the game from WORKDIR, lets
# the ragdoll fall to the floor, shows the debug text and grabs the ragdoll
# (e2e_grab_ragdoll): it is left held at (E2E_LIFT_X, E2E_LIFT_Y), the
# button down and the debug text shown. The ragdoll can come to rest beyond
# the window's edge, its echo alone in view, or under a shelf dropped by
# chance, out of the mouse's reach: then that game is ended with Escape and
# a new one started, three games at most.
e2e_start_game_holding_ragdoll() {
    local game
    for game in 1 2 3; do
        if [ "$game" -gt 1 ]; then
            e2e_key Escape
            e2e_wait_exit 10
            [ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
        fi
        e2e_start_game "$1"
        e2e_wait_window 30
        sleep 2
        e2e_toggle_debug_text
        e2e_grab_ragdoll 20 && return 0
        e2e_log "game $game: the ragdoll is out of reach"
    done
    e2e_fail "the ragdoll was out of reach in three games"
}

# e2e_start_game_at_goal WORKDIR: starts the game from WORKDIR and drags the
# ragdoll (e2e_start_game_holding_ragdoll) up into the goal on the title
# screen, near the top centre, until the game prints that the level is
# done; a drag that falls short is tried once more. Then lets go and hides
# the debug text again.
e2e_start_game_at_goal() {
    local drag
    e2e_start_game_holding_ragdoll "$1"
    for drag in 1 2; do
        # Every goal centre lies within x 202..270 and y 10..50.
        e2e_move_mouse "$E2E_LIFT_X" "$E2E_LIFT_Y" 236 30 15
        if e2e_wait_output "$E2E_LEVEL_DONE_LINE" 1 8; then
            e2e_screenshot "$E2E_ARTIFACTS/$E2E_NAME-at-goal.png"
            e2e_release
            e2e_toggle_debug_text
            e2e_log "the ragdoll reached the goal"
            return 0
        fi
        e2e_screenshot "$E2E_ARTIFACTS/$E2E_NAME-short-of-goal.png"
        e2e_release
        e2e_log "drag $drag: the ragdoll held at the goal gave no level done"
        sleep 1
        [ "$drag" = 2 ] || e2e_grab_ragdoll 20 || break
    done
    e2e_fail "no drag of the ragdoll to the goal finished the level"
}

# e2e_expect_clean_exit HOW: the game ends within 10 s with status 0, its
# window gone and no crash signs in its output; HOW names what ended it.
e2e_expect_clean_exit() {
    e2e_wait_exit 10
    [ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "$1 ended the game with status $E2E_GAME_STATUS"
    if xdotool search --name '^Quillstack$' >/dev/null 2>&1; then
        e2e_fail "the window outlived the game"
    fi
    e2e_expect_no_crash_signs
}

e2e_expect_no_crash_signs() {
    local file
    for file in "$E2E_GAME_OUT" "$E2E_GAME_ERR"; do
        if grep -qE 'Segmentation fault|terminate called|Aborted|core dumped|Sanitizer|runtime error:|double free|stack smashing' "$file"; then
            e2e_fail "crash signs in $(basename "$file")"
        fi
    done
}
