#!/usr/bin/env bash
# The sample production's sprites section (34 s to 44 s of the show): the
# walking figure (orange, in the band above the middle of the screen) and its
# caption (cyan, in the band below) appear while the section plays and not
# before it, the figure moves from shot to shot, and the caption's words
# change at 40 s. The sample is packed here with a show of its own that plays
# only the music and the sprites track, so that the canvas is black around
# them; the player is then ended with Escape.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"

MIN_SHARE=0.004   # the share of its band the figure or the caption covers at the least
FIRST=30          # no sprite before this many seconds after the window appeared
LAST=50           # the last screenshot

work="$(kv_make_temp_dir)"
kv_pack_sample_section "$work" "	SECTION Body
	{
		TIME = 0
		DURATION = 60
		LETTERBOX = FALSE
	}
" Track_Sprites
kv_start_player "$work/bin/Quellory.exe" "$work/bin" "$work/stderr.log"
wid="$(kv_wait_window 90)" || kv_fail "no window named ${KV_TITLE} appeared"
start=$(date +%s.%N)

# share SHOT BAND HUE: the part of the band (rows "y0 y1") whose colour is of
# the hue: "orange" (red well above green, little blue) or "cyan" (blue well
# above red, much green). Shrunk first: only coverage matters.
share() {
  local rule
  case "$3" in
    orange) rule='r > 0.3 && g < 0.6 * r && b < 0.3 * r' ;;
    cyan) rule='b > 0.3 && r < 0.4 * b && g > 0.4 * b' ;;
  esac
  read -r y0 y1 <<<"$2"
  convert "$1" -crop "1920x$((y1 - y0))+0+$y0" +repage -scale 25% -fx "($rule) ? 1 : 0" -format '%[fx:mean]' info:
}
FIGURE_BAND="230 540"
CAPTION_BAND="650 820"

n=0
while kill -0 "$KV_PLAYER_PID" 2>/dev/null; do
  t=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  awk -v t="$t" -v l="$LAST" 'BEGIN { exit !(t > l) }' && break
  # Shots before the section only need to be few: one every two seconds.
  if awk -v t="$t" -v f="$FIRST" 'BEGIN { exit !(t >= f) }' || [ $((n % 4)) -eq 0 ]; then
    import -display "$DISPLAY" -window root "$work/shot_$n.png" 2>/dev/null && echo "$n $t" >>"$work/times"
  fi
  n=$((n + 1))
  sleep 0.5
done
kill -0 "$KV_PLAYER_PID" 2>/dev/null || kv_fail "the player ended before its show did: $(tr -d '\r' <"$work/stderr.log" | head -c 2000)"
kv_escape_and_expect_exit "$wid" 15

# The shots that show both the figure and the caption, in time order.
both=()
while read -r i t; do
  f="$(share "$work/shot_$i.png" "$FIGURE_BAND" orange)"
  c="$(share "$work/shot_$i.png" "$CAPTION_BAND" cyan)"
  echo "shot $i at ${t} s: figure $f, caption $c"
  shown=$(awk -v f="$f" -v c="$c" -v m="$MIN_SHARE" 'BEGIN { print (f >= m || c >= m) ? 1 : 0 }')
  if [ "$shown" -eq 1 ] && awk -v t="$t" -v f="$FIRST" 'BEGIN { exit !(t < f) }'; then
    kv_fail "shot $i at ${t} s shows sprites before the section"
  fi
  if awk -v f="$f" -v c="$c" -v m="$MIN_SHARE" 'BEGIN { exit !(f >= m && c >= m) }'; then
    both+=("$i")
  fi
done <"$work/times"
[ "${#both[@]}" -ge 8 ] || kv_fail "only ${#both[@]} screenshots show the figure and the caption (want most of the section's 10 s)"

first="${both[0]}"
second="${both[1]}"
last="${both[$((${#both[@]} - 1))]}"
# Outside the sprites the canvas stays black: the corners.
kv_expect_dark_corners "$work/shot_$first.png" 24
# band_diff A B BAND: how many pixels of the band differ between two shots.
band_diff() {
  read -r y0 y1 <<<"$3"
  compare -metric AE -fuzz 10% "$work/shot_$1.png[1920x$((y1 - y0))+0+$y0]" "$work/shot_$2.png[1920x$((y1 - y0))+0+$y0]" null: 2>&1 || true
}
# The figure walks: consecutive shots differ where it is.
d="$(band_diff "$first" "$second" "$FIGURE_BAND")"
echo "figure pixels that differ between shots $first and $second: $d"
awk -v d="$d" 'BEGIN { exit !(d + 0 > 500) }' || kv_fail "the figure does not move between shots $first and $second ($d pixels)"
# The caption's words change during the section.
d="$(band_diff "$first" "$last" "$CAPTION_BAND")"
echo "caption pixels that differ between shots $first and $last: $d"
awk -v d="$d" 'BEGIN { exit !(d + 0 > 2000) }' || kv_fail "the caption does not change between shots $first and $last ($d pixels)"
echo "PASS"
