#!/usr/bin/env bash
# Frame-rate benchmark: the player on a production that runs a fixed time (the sample production, whose
# show lasts 60 s, unless a package is given) against kv_bareloop.exe, a Direct3D 11 loop that only clears
# and presents, on the same display, at the same size (a borderless window over the primary monitor) and
# with the same sync interval (1). Both count their presents the same way and write "Presented <n> frames
# in <s> s" at exit; this prints the frames per second of each, then the ratio as its last line:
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

# counted FILE: "frames seconds" from the line both programs write at exit.
counted() {
  tr -d '\r' <"$1" | sed -n 's/.*Presented \([0-9][0-9]*\) frames in \([0-9.][0-9.]*\) s.*/\1 \2/p' | tail -n 1
}

# Warm Wine up, so that neither run pays for starting its session.
"$root/scripts/wine-run" cmd /c exit >/dev/null 2>&1 </dev/null || true

echo "display $DISPLAY: $(xdpyinfo | sed -n 's/.*dimensions: *\([0-9x]*\) pixels.*/\1/p')"
(cd "$work" && "$root/scripts/wine-run" ./Quellory.exe) >/dev/null 2>"$work/player.txt" </dev/null || true
read -r player_frames player_seconds <<<"$(counted "$work/player.txt")" || true
[ -n "${player_frames:-}" ] || { echo "bench: the player reported no presented frames" >&2; tr -d '\r' <"$work/player.txt" | grep -v ALSA >&2; exit 1; }

(cd "$work" && "$root/scripts/wine-run" ./kv_bareloop.exe "$player_seconds" 1) >/dev/null 2>"$work/bare.txt" </dev/null || true
read -r bare_frames bare_seconds <<<"$(counted "$work/bare.txt")" || true
[ -n "${bare_frames:-}" ] || { echo "bench: the bare loop reported no presented frames" >&2; tr -d '\r' <"$work/bare.txt" >&2; exit 1; }

awk -v pf="$player_frames" -v ps="$player_seconds" -v bf="$bare_frames" -v bs="$bare_seconds" 'BEGIN {
  p = (pf - 1) / ps; b = (bf - 1) / bs
  printf "player: %d frames in %.2f s, %.1f frames per second\n", pf, ps, p
  printf "bare loop: %d frames in %.2f s, %.1f frames per second\n", bf, bs, b
  printf "player/bare ratio: %.2f\n", p / b
}'
