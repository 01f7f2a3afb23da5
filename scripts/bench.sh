#!/usr/bin/env bash
# Frame-rate benchmark: the player on a production that runs a fixed time (the sample production, whose
# show lasts 60 s, unless a package is given) against kv_bareloop.exe, a Direct3D 11 loop that only clears
# and presents, on the same display, at the same size (a borderless window over the primary monitor) and
# with the same sync interval (1). Both count their presents the same way and write "Presented <n> frames
# in <s> s" at exit. The player runs with KV_FRAME_REPORT set, so it also writes, per sequence section, its
# frames per second and the clears, draws and full-screen passes of an average frame, and the steps of its
# start-up with the time from launch to the first presented frame; this prints them.
# Then, side by side, the empty production (content/Empty: nothing but the present of its canvas, for 20 s)
# against the bare loop's "present" mode (per frame one canvas-sized clear, one full-screen textured pass into
# the back buffer, the present), and their ratio; the player/bare ratio is the last line:
#     empty/bare-present ratio: 0.95
#     player/bare ratio: 0.83
#
#     scripts/bench.sh [package.dat]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/setup.sh" >/dev/null
"$root/scripts/build.sh" windows >/dev/null
package="${1:-$root/build/windows/bin/Quellory.dat}"
[ -s "$package" ] || { echo "bench: no package $package" >&2; exit 1; }

# shellcheck source=display.sh
. "$root/scripts/display.sh"
kv_display_start
export WINEPREFIX="$root/build/windows/wineprefix"
work="$(mktemp -d "${TMPDIR:-/tmp}/kv_bench.XXXXXX")"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"; kv_display_stop' EXIT
cp "$root/build/windows/bin/Quellory.exe" "$work/Quellory.exe"
cp "$package" "$work/Quellory.dat"
cp "$root/build/windows/tools/kv_bareloop.exe" "$work/kv_bareloop.exe"
# The player takes the package named after its executable.
cp "$root/build/windows/bin/Quellory.exe" "$work/Empty.exe"
cp "$root/build/windows/e2e/Empty.dat" "$work/Empty.dat"

# counted FILE: "frames seconds" from the line both programs write at exit.
counted() {
  tr -d '\r' <"$1" | sed -n 's/.*Presented \([0-9][0-9]*\) frames in \([0-9.][0-9.]*\) s.*/\1 \2/p' | tail -n 1
}

# Warm Wine up, so that neither run pays for starting its session.
"$root/scripts/wine-run" cmd /c exit >/dev/null 2>&1 </dev/null || true

echo "display $DISPLAY: $(xdpyinfo | sed -n 's/.*dimensions: *\([0-9x]*\) pixels.*/\1/p'), load average $(cut -d" " -f1-3 /proc/loadavg)"
# report FILE TITLE: the frame report's lines of a player run, section by section, then its start-up.
report() {
  echo "$2:"
  tr -d '\r' <"$1" | sed -n \
    -e 's/^Frames of section \("[^"]*"\): [0-9]* in [0-9.]* s, \(.*\)$/  section \1: \2/p' \
    -e 's/^Start-up step \("[^"]*"\): \(.*\)$/  start-up step \1: \2/p' \
    -e 's/^First frame presented \(.*\)$/  first frame presented \1/p'
}

(cd "$work" && KV_FRAME_REPORT=1 "$root/scripts/wine-run" ./Quellory.exe) >/dev/null 2>"$work/player.txt" </dev/null || true
read -r player_frames player_seconds <<<"$(counted "$work/player.txt")" || true
[ -n "${player_frames:-}" ] || { echo "bench: the player reported no presented frames" >&2; tr -d '\r' <"$work/player.txt" | grep -v ALSA >&2; exit 1; }
report "$work/player.txt" "the sample"

(cd "$work" && "$root/scripts/wine-run" ./kv_bareloop.exe "$player_seconds" 1) >/dev/null 2>"$work/bare.txt" </dev/null || true
read -r bare_frames bare_seconds <<<"$(counted "$work/bare.txt")" || true
[ -n "${bare_frames:-}" ] || { echo "bench: the bare loop reported no presented frames" >&2; tr -d '\r' <"$work/bare.txt" >&2; exit 1; }

(cd "$work" && KV_FRAME_REPORT=1 "$root/scripts/wine-run" ./Empty.exe) >/dev/null 2>"$work/empty.txt" </dev/null || true
read -r empty_frames empty_seconds <<<"$(counted "$work/empty.txt")" || true
[ -n "${empty_frames:-}" ] || { echo "bench: the empty production reported no presented frames" >&2; tr -d '\r' <"$work/empty.txt" | grep -v ALSA >&2; exit 1; }
report "$work/empty.txt" "the empty production"

(cd "$work" && "$root/scripts/wine-run" ./kv_bareloop.exe "$empty_seconds" 1 present 1920 1080) >/dev/null 2>"$work/bare-present.txt" </dev/null || true
read -r present_frames present_seconds <<<"$(counted "$work/bare-present.txt")" || true
[ -n "${present_frames:-}" ] || { echo "bench: the bare present loop reported no presented frames" >&2; tr -d '\r' <"$work/bare-present.txt" >&2; exit 1; }

awk -v ef="$empty_frames" -v es="$empty_seconds" -v bf="$present_frames" -v bs="$present_seconds" 'BEGIN {
  e = (ef - 1) / es; b = (bf - 1) / bs
  printf "empty production: %d frames in %.2f s, %.1f frames per second\n", ef, es, e
  printf "bare present loop: %d frames in %.2f s, %.1f frames per second\n", bf, bs, b
  printf "empty/bare-present ratio: %.2f\n", e / b
}'
awk -v pf="$player_frames" -v ps="$player_seconds" -v bf="$bare_frames" -v bs="$bare_seconds" 'BEGIN {
  p = (pf - 1) / ps; b = (bf - 1) / bs
  printf "player: %d frames in %.2f s, %.1f frames per second\n", pf, ps, p
  printf "bare loop: %d frames in %.2f s, %.1f frames per second\n", bf, bs, b
  printf "player/bare ratio: %.2f\n", p / b
}'
