#!/usr/bin/env bash
# The sample production's procedural section (44 s to 52 s of the show): first
# the painted pinwheel (twelve black and white sectors from 15 degrees, 256 x
# 256 texels repeated across the canvas), then the Menger sponge of a geometry
# tree, lit and wearing a painted amber disc on every face, turning, then the
# same sponge rippled by the tree's deformer. The show is packed here with only
# the music and that section, so that the canvas is black around them. The
# canvas (1280 x 720) fills the 1920 x 1080 screen: canvas pixel (x, y) is
# screen pixel (1.5 x, 1.5 y).
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"

TOLERANCE=24      # a channel this close to black counts as background
MIN_SPONGE=0.12   # the share of the screen's middle the sponge covers at the least
MIN_AMBER=0.01    # the share of the middle where the discs' amber shows

work="$(kv_make_temp_dir)"
kv_pack_sample_section "$work" "	SECTION Body
	{
		TIME = 0
		DURATION = 60
		LETTERBOX = FALSE
	}
" Track_Procedural
kv_start_player "$work/bin/Quellory.exe" "$work/bin" "$work/stderr.log"
wid="$(kv_wait_window 90)" || kv_fail "no window named ${KV_TITLE} appeared"
start=$(date +%s.%N)

now() {
  awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'
}

# Screenshots every half second from 40 s after the window appeared to 56 s.
sleep 40
n=0
while [ "$(now | cut -d. -f1)" -lt 56 ]; do
  kill -0 "$KV_PLAYER_PID" 2>/dev/null || kv_fail "the player ended at $(now) s, before the section's end"
  t="$(now)"
  import -display "$DISPLAY" -window root "$work/shot_$n.png" 2>/dev/null && echo "$n $t" >>"$work/times"
  n=$((n + 1))
  sleep 0.5
done
kv_escape_and_expect_exit "$wid" 15

brightest() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[fx:int(255*max(r,max(g,b))+0.5)]' info:
}

# pinwheel SHOT: true when the shot shows the pinwheel, one tile in from the
# top-left corner (its centre at canvas 384,384): white sectors straight down,
# at 60 degrees and straight up (angles from +y towards +x), black ones at 30
# and 90 degrees, 80 texels from the centre.
pinwheel() {
  local white black
  for white in "576 696" "680 636" "576 456"; do
    read -r x y <<<"$white"
    [ "$(brightest "$1" "$x" "$y")" -ge 200 ] || return 1
  done
  for black in "636 680" "696 576"; do
    read -r x y <<<"$black"
    [ "$(brightest "$1" "$x" "$y")" -le "$TOLERANCE" ] || return 1
  done
}

# middle SHOT: the share of the screen's middle (960 x 720 around the centre)
# past the tolerance, and the share where red passes blue by 80 (the amber).
middle() {
  local crop="$work/middle.png"
  convert "$1" -crop 960x720+480+180 +repage "$crop"
  convert "$crop" -separate -evaluate-sequence max -threshold "$((TOLERANCE * 100 / 255))%" -format '%[fx:mean] ' info:
  convert "$crop" \( -clone 0 -channel R -separate +channel \) \( -clone 0 -channel B -separate +channel \) -delete 0 \
    -compose Minus_Src -composite -threshold 31.4% -format '%[fx:mean]' info:
}

pinwheels=()
sponges=()
while read -r i t; do
  if pinwheel "$work/shot_$i.png"; then
    pinwheels+=("$i")
    echo "shot $i at ${t} s: the pinwheel"
    continue
  fi
  read -r lit amber <<<"$(middle "$work/shot_$i.png")"
  echo "shot $i at ${t} s: lit $lit, amber $amber of the middle"
  if awk -v s="$lit" -v a="$amber" -v m="$MIN_SPONGE" -v ma="$MIN_AMBER" 'BEGIN { exit !(s >= m && a >= ma) }'; then
    sponges+=("$i")
  elif [ "${#sponges[@]}" -eq 0 ] && [ "${#pinwheels[@]}" -eq 0 ]; then
    # Before the section the canvas is black.
    awk -v s="$lit" 'BEGIN { exit !(s < 0.001) }' || kv_fail "shot $i at ${t} s shows something before the section"
  fi
done <"$work/times"

[ "${#pinwheels[@]}" -ge 1 ] || kv_fail "no screenshot shows the painted pinwheel"
[ "${#sponges[@]}" -ge 4 ] || kv_fail "only ${#sponges[@]} screenshots show the lit sponge (want most of its 6 s)"
[ "${sponges[0]}" -gt "${pinwheels[0]}" ] || kv_fail "the sponge (shot ${sponges[0]}) came before the pinwheel (shot ${pinwheels[0]})"

first="${sponges[0]}"
last="${sponges[$((${#sponges[@]} - 1))]}"
for point in "0 0" "1919 0" "0 1079" "1919 1079"; do
  read -r x y <<<"$point"
  c="$(brightest "$work/shot_$first.png" "$x" "$y")"
  [ "$c" -le "$TOLERANCE" ] || kv_fail "corner $x,$y of shot $first is not the background ($c)"
done
# The plain sponge turning and the rippled one later: the shots differ.
diff="$(compare -metric AE -fuzz 10% "$work/shot_$first.png" "$work/shot_$last.png" null: 2>&1 || true)"
echo "pixels that differ between shot $first and shot $last: $diff"
awk -v d="$diff" 'BEGIN { exit !(d + 0 > 20000) }' || kv_fail "the sponge does not move: shots $first and $last differ in $diff pixels"
# After the section the canvas is black again.
final="$(($(wc -l <"$work/times") - 1))"
read -r lit _ <<<"$(middle "$work/shot_$final.png")"
awk -v s="$lit" 'BEGIN { exit !(s < 0.001) }' || kv_fail "the last shot still shows something ($lit of the middle)"
echo "PASS"
