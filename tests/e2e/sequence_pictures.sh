#!/usr/bin/env bash
# The sample show draws its pictures and effects in step with its music: at
# chosen times the screen shows the title between letterbox bars, the backdrop
# (four flat quarters around a white disc), its negative and its grey. The
# canvas is the picture's sRGB texels decoded into a UNORM target, so the
# screen shows each quarter darker than its source: (200, 60, 40) becomes
# (147, 12, 5). The canvas (1280 x 720) fills the 1920 x 1080 screen. The
# sample is packed here without its 3D section, whose shapes would cover some
# of the checked pixels.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"

TOLERANCE=10

work="$(kv_make_temp_dir)"
shot="$work/screen.png"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"
: "${KV_SOURCE_DIR:?KV_SOURCE_DIR must name the source folder}"
stage="$work/stage"
mkdir -p "$work/bin"
cp -r "$KV_SOURCE_DIR/content/Quellory" "$stage"
sed -i '/TRACK = Track_Shapes/d' "$stage/Nodes/Scene_Quellory/Sequences/Main.script"
cmake -DHOST_TOOLS="$KV_BUILD_DIR/host/tools" -DSTAGE="$stage" -DOUTPUT="$work/bin/Quellory.dat" \
  -DSHADERS="$KV_BUILD_DIR/shaders/Quellory" -P "$KV_SOURCE_DIR/cmake/BuildPackage.cmake" >/dev/null ||
  kv_fail "the production without its 3D section could not be packed"
cp "$KV_PLAYER" "$work/bin/Quellory.exe"

pixel() {
  convert "$shot" -crop "1x1+$1+$2" +repage -depth 8 -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}

# expect LABEL X Y R G B: the screen pixel is that colour within the tolerance.
expect() {
  local label="$1" x="$2" y="$3" r g b
  read -r r g b <<<"$(pixel "$x" "$y")"
  awk -v r="$r" -v g="$g" -v b="$b" -v er="$4" -v eg="$5" -v eb="$6" -v t="$TOLERANCE" \
    'function d(a, c) { return a > c ? a - c : c - a } BEGIN { exit !(d(r, er) <= t && d(g, eg) <= t && d(b, eb) <= t) }' ||
    kv_fail "$label: pixel $x,$y is ($r, $g, $b), expected ($4, $5, $6)"
}

# at SECONDS: waits until that long after the window appeared, then takes a screenshot.
at() {
  local wait
  wait=$(awk -v s="$1" -v a="$start" -v n="$(date +%s.%N)" 'BEGIN { w = s - (n - a); printf "%.2f", (w > 0 ? w : 0) }')
  sleep "$wait"
  kill -0 "$KV_PLAYER_PID" 2>/dev/null || kv_fail "the player ended before $1 s"
  import -display "$DISPLAY" -window root "$shot" || kv_fail "no screenshot at $1 s"
}

kv_start_player "$work/bin/Quellory.exe" "$work/bin"
kv_wait_window 90 >/dev/null || kv_fail "no window named ${KV_TITLE} appeared"
start=$(date +%s.%N)

# The show starts as the window appears, give or take a frame or two; each
# check lies at least a second inside its blocks.
at 2.9
# Opening (letterboxed): black bars above and below the band, the title inside it.
expect "opening bar" 960 40 0 0 0
expect "opening bar" 960 1040 0 0 0
band="$(pixel 100 500)"
[ "$band" != "0 0 0" ] || kv_fail "opening: the band shows nothing at 100,500"

at 5.4
expect "backdrop top left" 480 270 147 12 5
expect "backdrop top right" 1440 270 5 90 20
expect "backdrop bottom left" 480 810 5 20 147
expect "backdrop bottom right" 1440 810 202 147 12
expect "backdrop disc" 960 540 255 255 255

at 8.4
expect "negative top left" 480 270 108 243 250
expect "negative bottom right" 1440 810 53 108 243
expect "negative disc" 960 540 0 0 0

at 11.4
expect "grey top left" 480 270 52 52 52
expect "grey bottom left" 480 810 30 30 30
expect "grey bottom right" 1440 810 148 148 148

at 21.0
expect "closing bar" 960 40 0 0 0
expect "closing bar" 960 1040 0 0 0

# The pictures are done; the rest of the show is other tests' business.
wid="$(kv_find_windows | head -n 1)"
kv_escape_and_expect_exit "$wid" 10
echo "PASS"
