#!/usr/bin/env bash
# A scene block without an ANIMATION child shows its objects: the test
# production's block names its playback state by the content's NAME and its
# camera by the content's ACTIVE_CAMERA, and the one object of that state's
# animation, a flat white cube of edge 2 at x = -4, is drawn
# where the camera puts it. The camera stands 10 units in front of the origin,
# looking along +z with a vertical field of view of pi / 4 on the 16:9 canvas,
# so the centre of the cube's front face (9 units away) lands at
# x = -4 / (9 tan(pi / 8) 16 / 9) = -0.60 of the half-width: pixel 380, 540 of
# the 1920 x 1080 screen. Its mirror image right of the centre, the space
# above it and the corners stay black. Escape then ends the player with code 0.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"

WHITE="255,255,255"
BLACK="0,0,0"
TOLERANCE=6
package="$KV_BUILD_DIR/e2e/scene_block.dat"
[ -s "$package" ] || kv_fail "the test production $package was not built"
work="$(kv_make_temp_dir)"
cp "$KV_PLAYER" "$work/Quellory.exe"
cp "$package" "$work/Quellory.dat"

shot="$work/screen.png"
# pixel X Y: "r,g,b" of the screenshot.
pixel() {
  convert "$shot" -crop "1x1+$1+$2" +repage -depth 8 -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}
# expect WHAT X Y COLOUR: the pixel is within TOLERANCE of COLOUR in every channel.
expect() {
  local what="$1" x="$2" y="$3" want="$4" got
  got="$(pixel "$x" "$y")"
  awk -v a="$got" -v b="$want" -v t="$TOLERANCE" 'BEGIN { split(a, p, ","); split(b, q, ",");
    for (i = 1; i <= 3; i++) { d = p[i] - q[i]; if (d < 0) d = -d; if (d > t) exit 1 } }' ||
    kv_fail "$what: pixel $x,$y is $got, expected $want"
}

kv_start_player "$work/Quellory.exe" "$work" "$work/stderr.txt"
wid="$(kv_wait_window 90)" || kv_fail "no window appeared; standard error: $(tr -d '\r' <"$work/stderr.txt" | head -c 2000)"
# The first frames may come late on a busy machine: screenshots until the cube shows, for 60 s at most.
for i in $(seq 1 60); do
  sleep 1
  import -display "$DISPLAY" -window root "$shot" || kv_fail "no screenshot could be taken of $DISPLAY"
  [ "$(pixel 380 540)" = "$BLACK" ] || break
done
expect "the cube's front face" 380 540 "$WHITE"
expect "the cube's front face" 300 480 "$WHITE"
expect "the mirror image of the cube" 1540 540 "$BLACK"
expect "above the cube" 380 250 "$BLACK"
expect "the centre" 960 540 "$BLACK"
kv_expect_dark_corners "$shot" "$TOLERANCE"
kv_escape_and_expect_exit "$wid" 10
if grep -q "skipped" "$work/stderr.txt"; then
  kv_fail "the block was skipped: $(tr -d '\r' <"$work/stderr.txt" | head -c 2000)"
fi
echo "the cube of the named playback state is drawn left of the centre"
echo "PASS"
