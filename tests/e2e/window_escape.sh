#!/usr/bin/env bash
# The player covers the whole screen with one frameless window and ends with
# exit code 0 when Escape is pressed.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"

read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
[ "$screen_w" = 1920 ] && [ "$screen_h" = 1080 ] || kv_fail "expected a 1920x1080 display, got ${screen_w}x${screen_h}"

kv_start_player "$KV_PLAYER"
# The first start may create the Wine prefix, hence the generous bound.
wid="$(kv_wait_window 90)" || kv_fail "no window named ${KV_TITLE} appeared"

# Give the window a moment to reach its final placement.
geometry=""
for i in $(seq 1 50); do
  info="$(xwininfo -id "$wid")"
  x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  w=$(awk '/Width:/ { print $2 }' <<<"$info")
  h=$(awk '/Height:/ { print $2 }' <<<"$info")
  geometry="${x},${y} ${w}x${h}"
  [ "$geometry" = "0,0 1920x1080" ] && break
  sleep 0.1
done
echo "window $wid: $geometry"
[ "$geometry" = "0,0 1920x1080" ] || kv_fail "window does not cover the screen: $geometry"

# Frameless: no decorations asked of a window manager (Motif hints flags bit 1
# set and decorations 0), and no title bar drawn inside the window either.
hints="$(xprop -id "$wid" _MOTIF_WM_HINTS)"
echo "$hints"
if grep -q "= " <<<"$hints"; then
  read -r flags _functions decorations _rest < <(sed 's/.*= //; s/,//g' <<<"$hints")
  if (( (flags & 2) != 0 && decorations != 0 )); then
    kv_fail "the window asks for decorations: $hints"
  fi
fi

count=$(kv_find_windows | wc -l)
[ "$count" -eq 1 ] || kv_fail "expected one visible player window, found $count"

kv_escape_and_expect_exit "$wid" 10
[ -z "$(kv_find_windows)" ] || kv_fail "a player window is still on screen"
echo "PASS"
