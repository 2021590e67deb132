#!/usr/bin/env bash
# The voice drops the pile. After Space, the game is left in silence until 15
# s after its start: shelves then come by chance only. Then a loud voice
# plays into the microphone: shelves of books fall ("shelf with N books " on
# standard output, N rows times columns, each 2 to 9) and the pile shows
# between the goal and the clock bar.
source "$(dirname "$0")/lib.sh"
e2e_init play_voice_pile "$@"
e2e_start_display
e2e_start_sound_server
e2e_make_loud_voice_wav "$E2E_TMP/voice.wav" 30

readonly SHELF_LINE='^shelf with [0-9]+ books $'
started_at=$EPOCHREALTIME
e2e_start_game "$E2E_ROOT"
e2e_wait_window 30
sleep 1.5
e2e_key space

# In silence a shelf falls by chance only, with probability 0.00072 a frame
# at level 0: over 15 s, at most 900 frames at 60 frames a second, 0.65 are
# expected, and five or more come with probability 0.0005 (Poisson). A game
# that forced a shelf on every spawn-period frame in silence (every 180th,
# frame 0 included) would have printed five by then.
sleep "$(awk -v from="$started_at" -v now="$EPOCHREALTIME" 'BEGIN { d = from + 15 - now; print (d > 0 ? d : 0) }')"
e2e_expect_running "in silence"
in_silence=$(e2e_output_count "$SHELF_LINE")
e2e_log "$in_silence shelves in the first 15 s, in silence"
[ "$in_silence" -le 4 ] || e2e_fail "$in_silence shelves fell in silence: the voice is not what drops them"

# The pile: solid pixels between the goal and the clock bar, one "x y" a
# line, sorted.
pile_pixels() { e2e_solid_pixels "$1" 0 125 "$E2E_WIDTH" 590 | sort; }
e2e_screenshot "$E2E_TMP/before.png"
pile_pixels "$E2E_TMP/before.png" >"$E2E_TMP/before-pixels"

# The voice forces a shelf on every 180th frame while it lasts: three more
# lines come within about 9 s at 60 frames a second.
e2e_play_into_microphone "$E2E_TMP/voice.wav"
e2e_wait_output "$SHELF_LINE" $((in_silence + 3)) 25 ||
    e2e_fail "only $(($(e2e_output_count "$SHELF_LINE") - in_silence)) shelves fell in 25 s of loud voice"
e2e_stop_microphone_players
# The loud voice slows the physics down; in silence again the pile falls.
sleep 3
e2e_screenshot "$E2E_ARTIFACTS/voice-pile.png"
pile_pixels "$E2E_ARTIFACTS/voice-pile.png" >"$E2E_TMP/after-pixels"
cp "$E2E_TMP/before.png" "$E2E_ARTIFACTS/voice-pile-before.png"
before=$(wc -l <"$E2E_TMP/before-pixels")
after=$(wc -l <"$E2E_TMP/after-pixels")
# Counted are the pixels that the voice's shelves cover anew: a pile that
# chance shelves left in silence goes on settling and may lose pixels over
# the window's edges, so the totals alone can shrink.
covered=$(comm -13 "$E2E_TMP/before-pixels" "$E2E_TMP/after-pixels" | wc -l)
e2e_log "pile: $before solid pixels before the voice, $after after, $covered of them newly covered"
# The books of a shelf together cover at least 55 by 38 pixels, and more than
# a third of that stays when a pixel is cut from every edge of each book.
[ "$covered" -ge 3000 ] || e2e_fail "no pile after the voice ($before solid pixels before, $after after, $covered newly covered)"

# Every line about a shelf has the exact form, and N is a product of two
# whole numbers from 2 to 9.
grep 'shelf' "$E2E_GAME_OUT" >"$E2E_TMP/shelf-lines"
grep -vxE "$SHELF_LINE" "$E2E_TMP/shelf-lines" >"$E2E_TMP/malformed" &&
    e2e_fail "malformed shelf lines: $(head -n 3 "$E2E_TMP/malformed")"
not_a_grid=$(awk '{ n = $3; ok = 0
                   for (r = 2; r <= 9; r++) if (n % r == 0 && n / r >= 2 && n / r <= 9) ok = 1
                   if (!ok) printf "%s ", n }' "$E2E_TMP/shelf-lines")
[ -z "$not_a_grid" ] || e2e_fail "shelves of ${not_a_grid}books: not 2 to 9 rows of 2 to 9 books"
e2e_log "shelves of $(awk '{ print $3 }' "$E2E_TMP/shelf-lines" | tr '\n' ' ')books"

e2e_key Escape
e2e_wait_exit 10
[ "$E2E_GAME_STATUS" = 0 ] || e2e_fail "Escape ended the game with status $E2E_GAME_STATUS"
e2e_expect_no_crash_signs
e2e_log "ok"
