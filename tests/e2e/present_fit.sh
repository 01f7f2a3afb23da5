#!/usr/bin/env bash
# The canvas reaches the screen through the present step: a production whose
# present technique fills its 1280 x 720 canvas with one colour (204, 102, 51)
# shows it fitted into the screen. On a 1920 x 1080 screen it covers
# everything once its letterbox section is over, and during that section the
# "PresentLetterbox" bars cut the top and bottom eighth of it; on a 1920 x 1200
# screen (a second Xvfb of its own) the canvas is centred with black bars of
# 60 rows above and below. Screens are checked by pixel with a small tolerance.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"

FILL="204,102,51"
BLACK="0,0,0"
TOLERANCE=3
package="$KV_BUILD_DIR/e2e/present_fill.dat"
[ -s "$package" ] || kv_fail "the test production $package was not built"
work="$(kv_make_temp_dir)"
cp "$KV_PLAYER" "$work/Quellory.exe"
cp "$package" "$work/Quellory.dat"

SECOND_XVFB_PID=""
stop_second() {
  if [ -n "$SECOND_XVFB_PID" ]; then
    kill "$SECOND_XVFB_PID" 2>/dev/null || true
    wait "$SECOND_XVFB_PID" 2>/dev/null || true
    SECOND_XVFB_PID=""
  fi
}
# Wine's session follows the display it was started on: end it when switching.
end_wine_session() { wineserver -k 2>/dev/null || true; sleep 0.5; }
trap 'kv_cleanup; end_wine_session; stop_second' EXIT

shot="$work/screen.png"
# pixel X Y: "r,g,b" of the last screenshot.
pixel() {
  convert "$shot" -crop "1x1+$1+$2" +repage -depth 8 -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}
# expect NAME X Y COLOUR: the pixel is within TOLERANCE of COLOUR in every channel.
expect() {
  local name="$1" x="$2" y="$3" want="$4" got
  got="$(pixel "$x" "$y")"
  awk -v a="$got" -v b="$want" -v t="$TOLERANCE" 'BEGIN { split(a, p, ","); split(b, q, ",");
    for (i = 1; i <= 3; i++) { d = p[i] - q[i]; if (d < 0) d = -d; if (d > t) exit 1 } }' ||
    kv_fail "$name: pixel $x,$y is $got, expected $want"
}
screenshot() { import -display "$DISPLAY" -window root "$shot" || kv_fail "no screenshot could be taken of $DISPLAY"; }

# run_on NAME: starts the player on the current display and waits for its window.
run_on() {
  kv_start_player "$work/Quellory.exe" "$work" "$work/stderr.txt"
  wid="$(kv_wait_window 90)" || kv_fail "$1: no window appeared; standard error: $(head -c 2000 "$work/stderr.txt")"
  started=$(date +%s)
}
# wait_until SECONDS: sleeps until SECONDS after the window appeared.
wait_until() { local now; now=$(date +%s); [ $((started + $1 - now)) -le 0 ] || sleep $((started + $1 - now)); }
stop_player() {
  kv_escape_and_expect_exit "$wid" 10 "$1"
}

# 1920 x 1080: a 16:9 canvas fits exactly. The letterbox section lasts the
# sequence's first 8 s; the band of PresentLetterbox is 2.35:1, so its bars
# are (1 - (16/9)/2.35) / 2 of the height, 131 rows each.
name="1920x1080"
run_on "$name"
wait_until 2
screenshot
expect "$name letterboxed" 960 540 "$FILL"
expect "$name letterboxed" 100 300 "$FILL"
expect "$name letterboxed" 960 10 "$BLACK"
expect "$name letterboxed" 960 125 "$BLACK"
expect "$name letterboxed" 960 140 "$FILL"
expect "$name letterboxed" 960 1070 "$BLACK"
expect "$name letterboxed" 960 945 "$FILL"
wait_until 11
screenshot
for point in "0 0" "1919 0" "0 1079" "1919 1079" "960 10" "960 540" "960 1070"; do
  read -r x y <<<"$point"
  expect "$name plain" "$x" "$y" "$FILL"
done
stop_player "$name"
echo "$name: the canvas fills the screen, with the letterbox bars during the letterbox section"

# 1920 x 1200 on a screen of its own: fit leaves 60 black rows above and below.
end_wine_session
second="${KV_E2E_SECOND_DISPLAY:-}"
if [ -z "$second" ]; then
  for n in $(seq 121 160); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then second=":$n"; break; fi
  done
fi
[ -n "$second" ] || kv_fail "no free display number for the 1920 x 1200 screen"
Xvfb "$second" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
SECOND_XVFB_PID=$!
export DISPLAY="$second"
for i in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || kv_fail "the 1920 x 1200 screen $second did not start"
name="1920x1200"
run_on "$name"
wait_until 11
screenshot
for point in "960 0" "960 59" "0 30" "1919 1199" "960 1140" "960 1199"; do
  read -r x y <<<"$point"
  expect "$name bars" "$x" "$y" "$BLACK"
done
for point in "960 60" "0 60" "1919 600" "960 600" "960 1139" "0 1139"; do
  read -r x y <<<"$point"
  expect "$name canvas" "$x" "$y" "$FILL"
done
stop_player "$name"
echo "$name: the canvas is centred with bars of 60 rows above and below"
echo "PASS"
