# Shared helpers for the end-to-end tests of the real game binary.
#
# Each test script sources this file and calls e2e_init with its own name and
# the three arguments CTest passes: the game binary, the repository root and a
# folder for screenshots. Each test gets its own X server (Xvfb on a free
# display) and, when it asks for one, its own PulseAudio server whose default
# source is the monitor of a null sink named qstk_mic: whatever is played into
# qstk_mic is what the game hears from its microphone. Everything started here
# is stopped by the exit trap. A service that cannot start fails the test; it
# never skips it.

set -u

E2E_NAME=
E2E_GAME=
E2E_ROOT=
E2E_ARTIFACTS=
E2E_TMP=
E2E_XVFB_PID=
E2E_PULSE_PID=
E2E_GAME_PID=
E2E_GAME_STATUS=
E2E_GAME_OUT=
E2E_GAME_ERR=
E2E_PLAYER_PIDS=()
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
    unset FAKETIME LD_PRELOAD
}

# Stops what this test started, by process id, the game first.
e2e_cleanup() {
    local pid
    if [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        e2e_stop_pid "$E2E_GAME_PID"
    fi
    for pid in "${E2E_PLAYER_PIDS[@]}"; do
        e2e_stop_pid "$pid"
    done
    [ -n "$E2E_PULSE_PID" ] && e2e_stop_pid "$E2E_PULSE_PID"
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

# Starts a PulseAudio server for this test only: a null sink qstk_speakers
# for the game's sounds, a null sink qstk_mic whose monitor is the default
# source, i.e. the game's microphone. Works as root: the server runs in user
# mode with its own HOME and runtime folder and listens on its own socket.
e2e_start_sound_server() {
    local socket="$E2E_TMP/pulse.sock" script="$E2E_TMP/pulse.pa"
    command -v pulseaudio >/dev/null || e2e_fail "missing tool: pulseaudio"
    command -v pactl >/dev/null || e2e_fail "missing tool: pactl"
    cat >"$script" <<EOF
load-module module-native-protocol-unix socket=$socket auth-anonymous=1
load-module module-null-sink sink_name=qstk_speakers
load-module module-null-sink sink_name=qstk_mic
set-default-sink qstk_speakers
set-default-source qstk_mic.monitor
EOF
    # Without DISPLAY the server does not try to launch a D-Bus session.
    env -u DISPLAY pulseaudio -n -F "$script" --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no --disable-shm=yes --log-target=stderr \
        >"$E2E_TMP/pulse.log" 2>&1 </dev/null &
    E2E_PULSE_PID=$!
    export PULSE_SERVER="unix:$socket"
    e2e_wait_until_ready PulseAudio "$E2E_PULSE_PID" "$E2E_TMP/pulse.log" pactl info
    pactl info | grep -q '^Default Source: qstk_mic.monitor$' ||
        e2e_fail "PulseAudio's default source is not qstk_mic.monitor"
    e2e_log "PulseAudio on $PULSE_SERVER, microphone = qstk_mic.monitor"
}

# Kills this test's PulseAudio server as a crash would, leaving its socket
# file behind; e2e_start_sound_server starts a new one on the same socket.
e2e_kill_sound_server() {
    [ -n "$E2E_PULSE_PID" ] || e2e_fail "no sound server to kill"
    kill -KILL "$E2E_PULSE_PID" 2>/dev/null
    wait "$E2E_PULSE_PID" 2>/dev/null
    E2E_PULSE_PID=
    e2e_log "PulseAudio killed"
}

# Leaves the game without any sound server: a socket that does not exist.
e2e_no_sound_server() {
    export PULSE_SERVER="unix:$E2E_TMP/no-such-pulse-socket"
    unset ALSOFT_DRIVERS
}

# Writes a WAV of speech followed by a loud tone, for the microphone.
e2e_make_speech_wav() {
    local out=$1
    command -v espeak-ng >/dev/null || e2e_fail "missing tool: espeak-ng"
    command -v sox >/dev/null || e2e_fail "missing tool: sox"
    espeak-ng -a 200 -w "$E2E_TMP/speech-raw.wav" \
        "quill stack. drop the balls, drop the books, louder, louder, louder" ||
        e2e_fail "espeak-ng could not speak"
    sox "$E2E_TMP/speech-raw.wav" -r 44100 -c 2 "$E2E_TMP/speech.wav" gain -n -3 ||
        e2e_fail "sox could not convert the speech"
    sox -n -r 44100 -c 2 "$E2E_TMP/tone.wav" synth 2 sine 300 vol 0.9 ||
        e2e_fail "sox could not make a tone"
    sox "$E2E_TMP/speech.wav" "$E2E_TMP/tone.wav" "$out" || e2e_fail "sox could not join"
}

# Plays a WAV into the microphone sink, in the background.
e2e_play_into_microphone() {
    local wav=$1
    paplay -d qstk_mic "$wav" >>"$E2E_TMP/paplay.log" 2>&1 </dev/null &
    E2E_PLAYER_PIDS+=($!)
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

# e2e_screenshot FILE: the game window, cut from a dump of the whole screen.
e2e_screenshot() {
    local out=$1
    xwd -root -silent >"$E2E_TMP/root.xwd" || e2e_fail "xwd could not dump the screen"
    convert "xwd:$E2E_TMP/root.xwd" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage \
        "png:$out" || e2e_fail "convert could not cut the window from the screen dump"
}

# e2e_text_rows PNG Y0 Y1: how many pixel rows in [Y0, Y1) look like text:
# rows with at least 12 pixels on a sharp edge in any colour channel. Thin
# lines cross a row in 2 or 3 such pixels; a line of text gives many more.
# No colour is assumed: the game's colours drift.
e2e_text_rows() {
    local png=$1 y0=$2 y1=$3
    local height=$((y1 - y0)) width
    width=$(identify -format '%w' "$png") || e2e_fail "cannot read $png"
    convert "$png" -crop "${width}x${height}+0+${y0}" +repage -separate -edge 1 \
        -evaluate-sequence max -threshold 30% -filter box -resize "1x${height}!" \
        -colorspace gray -depth 16 txt:- |
        awk -v w="$width" 'NR > 1 && match($0, /\([0-9.]+/) {
            if (substr($0, RSTART + 1, RLENGTH - 1) / 65535 * w >= 12) n++ }
            END { print n + 0 }'
}

# e2e_text_rows_of_shots PREFIX SHOTS most|fewest Y0 Y1: takes SHOTS
# screenshots 0.3 s apart and prints the most or the fewest text rows
# (e2e_text_rows) that any of them shows in [Y0, Y1). The picked screenshot
# is kept as PREFIX.png among the artifacts. The most suits blinking texts;
# the fewest, rows that objects dropped by chance may be falling through.
e2e_text_rows_of_shots() {
    local prefix=$1 shots=$2 pick=$3 y0=$4 y1=$5 shot rows result=
    for shot in $(seq "$shots"); do
        e2e_expect_running "while screenshots were taken"
        e2e_screenshot "$E2E_TMP/$prefix-$shot.png"
        rows=$(e2e_text_rows "$E2E_TMP/$prefix-$shot.png" "$y0" "$y1")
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

e2e_expect_no_crash_signs() {
    local file
    for file in "$E2E_GAME_OUT" "$E2E_GAME_ERR"; do
        if grep -qE 'Segmentation fault|terminate called|Aborted|core dumped|AddressSanitizer|double free|stack smashing' "$file"; then
            e2e_fail "crash signs in $(basename "$file")"
        fi
    done
}
