#!/usr/bin/env bash
# The player shows its frames: while it runs, Direct3D presents frame after
# frame with sync interval 1, and the screen shows the colour the canvas is
# cleared to (black) all over. Escape still ends it with code 0. The sample
# production is packed here without its pictures and effects tracks, so that
# nothing but the cleared canvas is drawn.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"
: "${KV_SOURCE_DIR:?KV_SOURCE_DIR must name the source folder}"

CLEAR_COLOUR="0,0,0"
MIN_FRAMES=30

work="$(kv_make_temp_dir)"
log="$work/wine.log"

stage="$work/stage"
mkdir -p "$work/bin"
cp -r "$KV_SOURCE_DIR/content/Quellory" "$stage"
sed -i '/TRACK = Track_Pictures/d; /TRACK = Track_Effects/d' "$stage/Nodes/Scene_Quellory/Sequences/Main.script"
cmake -DHOST_TOOLS="$KV_BUILD_DIR/host/tools" -DSTAGE="$stage" -DOUTPUT="$work/bin/Quellory.dat" \
  -DSHADERS="$KV_BUILD_DIR/shaders/Quellory" -P "$KV_SOURCE_DIR/cmake/BuildPackage.cmake" >/dev/null ||
  kv_fail "the production without pictures could not be packed"
cp "$KV_PLAYER" "$work/bin/Quellory.exe"
player="$work/bin/Quellory.exe"

# A backdrop of another colour on the root window, so that only a window
# covering the whole screen can turn it all black. Restored when done.
set_root() {
  convert -size 16x16 "xc:$1" "$work/root.png" && timeout 10 display -display "$DISPLAY" -window root "$work/root.png" >/dev/null 2>&1
  return 0
}
trap 'set_root black; kv_cleanup' EXIT
set_root "#3366cc"

shot="$work/screen.png"
pixel() {
  convert "$shot" -crop "1x1+$1+$2" +repage -depth 8 -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}
import -display "$DISPLAY" -window root "$shot" || kv_fail "no screenshot could be taken"
[ "$(pixel 960 540)" = "51,102,204" ] || kv_fail "the backdrop could not be set (centre is $(pixel 960 540))"

# The presents are counted from Wine's own trace of the swap chain.
(cd "$(dirname "$player")" && WINEDEBUG="trace+dxgi" exec "$KV_WINE" "$player") >"$log" 2>&1 &
KV_PLAYER_PID=$!

count_presents() {
  grep -c "swapchain_Present.*sync_interval 1," "$log" 2>/dev/null || true
}

# The first start may create the Wine prefix, hence the generous bound.
wid="$(kv_wait_window 90)" || kv_fail "no window named ${KV_TITLE} appeared"

frames=0
for i in $(seq 1 300); do
  frames=$(count_presents)
  [ "$frames" -ge "$MIN_FRAMES" ] && break
  kill -0 "$KV_PLAYER_PID" 2>/dev/null || kv_fail "the player ended before presenting $MIN_FRAMES frames"
  sleep 0.1
done
echo "frames presented: $frames"
[ "$frames" -ge "$MIN_FRAMES" ] || kv_fail "only $frames frames presented within 30 s"
if grep "swapchain_Present" "$log" | grep -vq "sync_interval 1,"; then
  kv_fail "a frame was presented with another sync interval"
fi

import -display "$DISPLAY" -window root "$shot" || kv_fail "no screenshot could be taken"
for point in "960 540" "0 0" "1919 0" "0 1079" "1919 1079" "100 900"; do
  read -r x y <<<"$point"
  colour="$(pixel "$x" "$y")"
  [ "$colour" = "$CLEAR_COLOUR" ] || kv_fail "pixel $x,$y is $colour, not the clear colour $CLEAR_COLOUR"
done
# Nothing else anywhere: the brightest channel of the whole screen is the clear colour's.
brightest="$(convert "$shot" -separate -evaluate-sequence max -depth 8 -format '%[fx:int(255*maxima+0.5)]' info:)"
[ "$brightest" = "0" ] || kv_fail "the screen is not uniformly the clear colour (brightest channel $brightest)"

# Frames keep coming while the player runs.
before=$(count_presents)
sleep 1
after=$(count_presents)
[ "$after" -gt "$before" ] || kv_fail "no frame was presented during one second"

kv_escape_and_expect_exit "$wid" 10
echo "PASS"
