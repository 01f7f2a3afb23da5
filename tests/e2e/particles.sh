#!/usr/bin/env bash
# The sample production's particle section (24 s to 34 s of the show): the
# Menger sponge of instanced cells, the trailing worm and the billboard sparks
# light up the black canvas while the section plays and move (the sponge
# bursts and reforms on the bars, the sparks drift, the camera orbits), and the
# player ends with exit code 0 on Escape. The sample is packed here with a
# sequence of its own that plays only the music and the particle track, so
# that the canvas is black before the section and around the particles.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"

TOLERANCE=24      # a channel this close to black counts as background
MIN_LIT=0.003     # the share of the screen the particles cover at the least
QUIET_FROM=5.0    # from the first frames (past the window's first paint)
EARLIEST=23.5     # the section starts 24 s into the show, which starts with the window or later:
LATEST=30.0       # the first lit shot comes between these many seconds after the window appears
SPAN=8.0          # seconds from the first lit shot that lie inside the ten-second section
LAST_SHOT=40.0

work="$(kv_make_temp_dir)"
kv_pack_sample_section "$work" "" Track_Particles
kv_start_player "$work/bin/Quellory.exe" "$work/bin" "$work/stderr.log"
wid="$(kv_wait_window 90)" || kv_fail "no window named ${KV_TITLE} appeared"
start=$(date +%s.%N)

# share SHOT: the part of the screen whose brightest channel is past the tolerance.
share() {
  convert "$1" -separate -evaluate-sequence max -threshold "$(( TOLERANCE * 100 / 255 ))%" -format '%[fx:mean]' info:
}
elapsed() { awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }

# A screenshot every half second up to LAST_SHOT, while the player runs.
n=0
while kill -0 "$KV_PLAYER_PID" 2>/dev/null; do
  t="$(elapsed)"
  awk -v t="$t" -v l="$LAST_SHOT" 'BEGIN { exit !(t <= l) }' || break
  import -display "$DISPLAY" -window root "$work/shot_$n.png" 2>/dev/null && echo "$n $t" >>"$work/times"
  n=$((n + 1))
  sleep 0.5
done
kill -0 "$KV_PLAYER_PID" 2>/dev/null || kv_fail "the player ended before the section was over: $(cat "$work/stderr.log")"
kv_escape_and_expect_exit "$wid" 15

in_range() { awk -v t="$1" -v a="$2" -v b="$3" 'BEGIN { exit !(t >= a && t <= b) }'; }
# The section starts with the first lit shot: before it the canvas is black,
# and from it on, for SPAN seconds, every shot shows particles (the music may
# start seconds after the window, so the section's window time is found, not
# assumed).
lit=()
start_t=""
while read -r i t; do
  in_range "$t" "$QUIET_FROM" 1000 || continue
  s="$(share "$work/shot_$i.png")"
  if [ -z "$start_t" ]; then
    if awk -v s="$s" -v m="$MIN_LIT" 'BEGIN { exit !(s >= m) }'; then
      in_range "$t" "$EARLIEST" "$LATEST" || kv_fail "shot $i at $t s is the first lit one (want one between $EARLIEST and $LATEST s)"
      start_t="$t"
    else
      awk -v s="$s" -v m="$MIN_LIT" 'BEGIN { exit !(s < m / 4) }' || kv_fail "shot $i at $t s, before the section, is lit ($s)"
      continue
    fi
  fi
  in_range "$t" "$start_t" "$(awk -v a="$start_t" -v b="$SPAN" 'BEGIN { print a + b }')" || continue
  echo "shot $i at ${t} s: particles cover $s of the screen"
  awk -v s="$s" -v m="$MIN_LIT" 'BEGIN { exit !(s >= m) }' || kv_fail "shot $i at $t s, in the section, shows too few particles ($s)"
  lit+=("$i")
done <"$work/times"
[ -n "$start_t" ] || kv_fail "no screenshot shows the particles"
[ "${#lit[@]}" -ge 5 ] || kv_fail "only ${#lit[@]} screenshots fall in the section (want one a second or more)"

first="${lit[0]}"
last="${lit[$((${#lit[@]} - 1))]}"
# Around the particles the canvas stays black, from the section's first frame
# on: the screen's corners.
kv_expect_dark_corners "$work/shot_$first.png" "$TOLERANCE"
diff="$(compare -metric AE -fuzz 10% "$work/shot_$first.png" "$work/shot_$last.png" null: 2>&1 || true)"
echo "pixels that differ between shot $first and shot $last: $diff"
awk -v d="$diff" 'BEGIN { exit !(d + 0 > 20000) }' || kv_fail "the particles do not move: shots $first and $last differ in $diff pixels"
echo "PASS"
