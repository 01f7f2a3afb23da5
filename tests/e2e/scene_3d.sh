#!/usr/bin/env bash
# The sample production's 3D section (8 s to 16 s of the show) shows its lit
# cube (left of centre) and torus (right of centre) over the black canvas, and
# its camera cuts on the beat: screenshots taken while it plays hold the shapes'
# colours where the background is black, and two of them, a camera cut apart,
# differ where the shapes are. The sample is packed here without its pictures
# and effects tracks, so that the canvas is black around the shapes.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"

TOLERANCE=24     # a channel this close to black counts as background
MIN_LIT=0.004    # the share of the screen the shapes cover at the least

work="$(kv_make_temp_dir)"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"
: "${KV_SOURCE_DIR:?KV_SOURCE_DIR must name the source folder}"
stage="$work/stage"
mkdir -p "$work/bin"
cp -r "$KV_SOURCE_DIR/content/Quellory" "$stage"
sed -i '/TRACK = Track_Pictures/d; /TRACK = Track_Effects/d' "$stage/Nodes/Scene_Quellory/Sequences/Main.script"
cmake -DHOST_TOOLS="$KV_BUILD_DIR/host/tools" -DSTAGE="$stage" -DOUTPUT="$work/bin/Quellory.dat" \
  -DSHADERS="$KV_BUILD_DIR/shaders/Quellory" -P "$KV_SOURCE_DIR/cmake/BuildPackage.cmake" >/dev/null ||
  kv_fail "the production without pictures could not be packed"
cp "$KV_PLAYER" "$work/bin/Quellory.exe"
kv_start_player "$work/bin/Quellory.exe" "$work/bin" "$work/stderr.log"
kv_wait_window 90 >/dev/null || kv_fail "no window named ${KV_TITLE} appeared"
start=$(date +%s.%N)

# share SHOT: the part of the screen whose brightest channel is past the tolerance.
share() {
  convert "$1" -separate -evaluate-sequence max -threshold "$(( TOLERANCE * 100 / 255 ))%" -format '%[fx:mean]' info:
}

# Screenshots every half second until the 3D section (8 s to 16 s) is over, then Escape.
n=0
t=0
while kill -0 "$KV_PLAYER_PID" 2>/dev/null && awk -v t="$t" 'BEGIN { exit !(t < 18) }'; do
  t=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  import -display "$DISPLAY" -window root "$work/shot_$n.png" 2>/dev/null && echo "$n $t" >>"$work/times"
  n=$((n + 1))
  sleep 0.5
done
kill -0 "$KV_PLAYER_PID" 2>/dev/null || kv_fail "the player ended before the 3D section was over"
kv_escape_and_expect_exit "$(kv_find_windows | head -n 1)" 10

# The shots with shapes on screen, in time order.
lit=()
while read -r i t; do
  s="$(share "$work/shot_$i.png")"
  if awk -v s="$s" -v m="$MIN_LIT" 'BEGIN { exit !(s >= m) }'; then
    lit+=("$i")
    echo "shot $i at ${t} s: shapes cover $s of the screen"
  fi
done <"$work/times"
[ "${#lit[@]}" -ge 4 ] || kv_fail "only ${#lit[@]} screenshots show the shapes (want the 3D section's 8 s)"

first="${lit[0]}"
last="${lit[$((${#lit[@]} - 1))]}"
# Outside the shapes the canvas stays black: the corners.
kv_expect_dark_corners "$work/shot_$first.png" "$TOLERANCE"
# The first and the last lit shots are different camera blocks: they differ.
diff="$(compare -metric AE -fuzz 10% "$work/shot_$first.png" "$work/shot_$last.png" null: 2>&1 || true)"
echo "pixels that differ between shot $first and shot $last: $diff"
awk -v d="$diff" 'BEGIN { exit !(d + 0 > 20000) }' || kv_fail "the camera does not move: shots $first and $last differ in $diff pixels"
echo "PASS"
