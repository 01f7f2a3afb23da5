#!/usr/bin/env bash
# The sample production's closing (52 s to 60 s of the show) is letterboxed:
# black bars above and below, the backdrop and the closing's lit cube between
# them. The cube stands still until the closing's triggers knock it (an
# explosion shake at 55 s, a beat at 57.5 s), and each knock leaves it moved:
# screenshots before the first trigger agree with each other, and each later
# one differs from them, as those after the second differ from those between
# the two. Escape then ends the player with code 0. The sample is packed here
# with a show of its own: the music and the closing only, on a 60-second clock,
# with the closing's letterbox section.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"

TOLERANCE=24     # a channel this close to black counts as black
MIN_CONTENT=60   # the brightest channel of the backdrop's quarters at the least
STILL=2000       # pixels two shots of a still closing may differ in at most
MOVED=5000       # pixels a knock changes at the least
# Bars of a 2.35:1 band on the 1080 rows of the screen: rows 0..131 and 949..1079.
TOP_BAR="1920x126+0+0"
BOTTOM_BAR="1920x126+0+954"

work="$(kv_make_temp_dir)"
kv_pack_sample_section "$work" "	SECTION Closing
	{
		TIME = 52
		DURATION = 8
		LETTERBOX = TRUE
	}
" Track_Closing
# No sound server: the show runs on its clock for its DURATION whatever music the sample has.
export PULSE_SERVER="unix:$work/no-pulse"
kv_start_player "$work/bin/Quellory.exe" "$work/bin" "$work/stderr.log"
wid="$(kv_wait_window 90)" || kv_fail "no window named ${KV_TITLE} appeared"
start=$(date +%s.%N)
elapsed() { awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }

# brightest REGION SHOT: the brightest channel anywhere in the region, 0 to 255.
brightest() {
  convert "$2" -crop "$1" +repage -separate -evaluate-sequence max -format '%[fx:int(255*maxima+0.5)]' info:
}
# differing A B: the number of pixels in which two shots differ.
differing() {
  compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true
}

# Nothing to see before the closing: wait for it, then a screenshot about every half second until near its
# end. The show's time runs a little behind the window's (its first frames come later), so the times of the
# closing are taken from the first screenshot that shows it, at 52 s (at most one screenshot late).
while kill -0 "$KV_PLAYER_PID" 2>/dev/null && awk -v t="$(elapsed)" 'BEGIN { exit !(t < 50.5) }'; do
  sleep 0.5
done
n=0
opened=""
while kill -0 "$KV_PLAYER_PID" 2>/dev/null; do
  t="$(elapsed)"
  if [ -n "$opened" ]; then
    awk -v t="$t" -v o="$opened" 'BEGIN { exit !(t < o + 6.6) }' || break
  else
    awk -v t="$t" 'BEGIN { exit !(t < 70) }' || kv_fail "the closing did not show within 70 s of the window's appearance"
  fi
  if import -display "$DISPLAY" -window root "$work/shot_$n.png" 2>>"$work/import.log"; then
    if [ -z "$opened" ] && [ "$(brightest "1x1+40+180" "$work/shot_$n.png")" -ge "$MIN_CONTENT" ]; then
      [ "$n" -gt 0 ] || kv_fail "the closing was on screen before the first screenshot, at ${t} s"
      opened="$t"
    fi
    echo "$n $t" >>"$work/times"
    n=$((n + 1))
  fi
  sleep 0.2 # an import takes about 0.3 s
done
kill -0 "$KV_PLAYER_PID" 2>/dev/null || kv_fail "the player ended before the closing's end: $(tr -d '\r' <"$work/stderr.log" | head -c 2000)"
# Escape before the show's end at 60 s would end it.
kv_escape_and_expect_exit "$wid" 15
[ -s "$work/times" ] || kv_fail "no screenshot was taken: $(head -c 2000 "$work/import.log" 2>/dev/null)"

# The shots by show time (from the first one that shows the closing, at 52 s): before the first trigger,
# between the two, after the second (each window at least a quarter second from a trigger, given that the
# show may be up to half a second further than reckoned).
before=() between=() after=()
while read -r i t; do
  show="$(awk -v t="$t" -v o="$opened" 'BEGIN { printf "%.1f", t - o + 52 }')"
  if awk -v t="$show" 'BEGIN { exit !(t >= 52.3 && t <= 54.2) }'; then before+=("$i"); fi
  if awk -v t="$show" 'BEGIN { exit !(t >= 55.8 && t <= 56.8) }'; then between+=("$i"); fi
  if awk -v t="$show" 'BEGIN { exit !(t >= 57.9) }'; then after+=("$i"); fi
done <"$work/times"
echo "shots before the triggers: ${before[*]:-}; between: ${between[*]:-}; after: ${after[*]:-}"
[ "${#before[@]}" -ge 2 ] && [ "${#between[@]}" -ge 1 ] && [ "${#after[@]}" -ge 1 ] ||
  kv_fail "too few screenshots in the closing (times: $(tr '\n' ' ' <"$work/times"))"

# Letterboxed: the bars are black, the band between them shows the backdrop's four quarters.
for i in "${before[@]}" "${between[@]}" "${after[@]}"; do
  for bar in "$TOP_BAR" "$BOTTOM_BAR"; do
    c="$(brightest "$bar" "$work/shot_$i.png")"
    [ "$c" -le "$TOLERANCE" ] || kv_fail "the letterbox bar $bar of shot $i is not black (brightest channel $c)"
  done
  for point in "40 180" "1880 180" "40 900" "1880 900"; do
    read -r x y <<<"$point"
    c="$(brightest "1x1+$x+$y" "$work/shot_$i.png")"
    [ "$c" -ge "$MIN_CONTENT" ] || kv_fail "shot $i shows nothing at $x,$y inside the band (brightest channel $c)"
  done
done
echo "the closing is letterboxed with the backdrop between its bars"

# Still before the first trigger...
first="${before[0]}"
for i in "${before[@]:1}"; do
  d="$(differing "$work/shot_$first.png" "$work/shot_$i.png")"
  echo "before the triggers, shots $first and $i differ in $d pixels"
  awk -v d="$d" -v m="$STILL" 'BEGIN { exit !(d + 0 <= m) }' || kv_fail "the closing moves before its triggers ($d pixels)"
done
# ...moved by the explosion...
last="${before[$((${#before[@]} - 1))]}"
for i in "${between[@]}" "${after[@]}"; do
  d="$(differing "$work/shot_$last.png" "$work/shot_$i.png")"
  echo "shot $i differs from shot $last, before the triggers, in $d pixels"
  awk -v d="$d" -v m="$MOVED" 'BEGIN { exit !(d + 0 >= m) }' || kv_fail "the cube was not knocked: shot $i differs from shot $last in $d pixels"
done
# ...and again by the beat.
d="$(differing "$work/shot_${between[0]}.png" "$work/shot_${after[0]}.png")"
echo "shots ${between[0]} and ${after[0]}, either side of the beat, differ in $d pixels"
awk -v d="$d" -v m="$MOVED" 'BEGIN { exit !(d + 0 >= m) }' || kv_fail "the beat did not move the cube ($d pixels)"

echo "PASS"
