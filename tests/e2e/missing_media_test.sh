#!/usr/bin/env bash
# Run from a folder whose data/ has no media: the game names each missing
# file in its log, keeps running, and Escape ends it with status 0.
source "$(dirname "$0")/lib.sh"
e2e_init missing_media "$@"
e2e_start_display
e2e_start_sound_server

workdir="$E2E_TMP/work"
mkdir -p "$workdir/data"
e2e_start_game "$workdir"
e2e_wait_window 30
sleep 3
e2e_expect_running "without its media"
e2e_screenshot "$E2E_ARTIFACTS/missing-media.png"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
cat "$E2E_GAME_OUT" "$E2E_GAME_ERR" >"$E2E_TMP/all-output"
for file in spincycle_3d_tt.ttf \
    0.5seconds2x.wav 0.5seconds2xPhase.wav 1second.wav 1secondBeat.wav 1secondPhase.wav \
    2secondsphase.wav 4x1secondPhase2.wav \
    flare01.png flare01a.png flare03.png flare03a.png flare04a.png; do
    grep -qF "qstkmedia/$file" "$E2E_TMP/all-output" || e2e_fail "the log does not name $file"
done
e2e_expect_no_crash_signs
[ -z "$(ls -A "$workdir/data")" ] || e2e_fail "the game wrote into data/: $(ls "$workdir/data")"
e2e_log "ok"
