#!/usr/bin/env bash
# The player plays each production to its end and exits by itself with code 0:
# the sample production when its music (or, without a sound device, its clock)
# reaches the sequence's duration, and the test productions under
# productions/ at their Exit trigger. Each must end neither early nor later
# than its time plus a small margin.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"

MARGIN=8      # seconds the player may take beyond its show to shut down
EARLY=2       # seconds the show may seem shorter (it starts before the window shows)

# play NAME DIR SECONDS [MARGIN]: runs the player in DIR and checks it ends by
# itself after about SECONDS (at most MARGIN more) with exit code 0.
play() {
  local name="$1" dir="$2" seconds="$3" margin="${4:-$MARGIN}" start elapsed
  kv_start_player "$dir/Quellory.exe" "$dir"
  # Bound: the first start of a fresh Wine prefix alone can take ~10 s.
  kv_wait_window 90 >/dev/null || kv_fail "$name: no window named ${KV_TITLE} appeared"
  start=$(date +%s.%N)
  kv_wait_exit $((seconds + margin)) || kv_fail "$name: still running $((seconds + margin)) s after its window appeared"
  elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  [ "$KV_PLAYER_EXIT" -eq 0 ] || kv_fail "$name: exit code $KV_PLAYER_EXIT"
  awk -v e="$elapsed" -v s="$seconds" -v m="$EARLY" 'BEGIN { exit !(e >= s - m) }' ||
    kv_fail "$name: ended after ${elapsed} s, expected about ${seconds} s"
  [ -z "$(kv_find_windows)" ] || kv_fail "$name: a player window is still on screen"
  echo "$name: ended by itself with code 0 after ${elapsed} s (show ${seconds} s)"
}

# Warm the prefix so that the runs below measure the player, not Wine's start.
"$KV_WINE" cmd /c exit >/dev/null 2>&1 </dev/null &
warm=$!
for i in $(seq 1 600); do kill -0 "$warm" 2>/dev/null || break; sleep 0.1; done
kill -9 "$warm" 2>/dev/null || true
wait "$warm" 2>/dev/null || true

sample_package="$(dirname "$KV_PLAYER")/Quellory.dat"
[ -s "$sample_package" ] || kv_fail "the sample package $sample_package is missing"
sample="$(kv_make_temp_dir)"
cp "$KV_PLAYER" "$sample/Quellory.exe"
cp "$sample_package" "$sample/Quellory.dat"

# The sample's show lasts as long as its music (60 s). Without a sound device
# it runs on the clock for its DURATION...
play "sample production without sound" "$sample" 60

# ...and with one (an ALSA file device over the null device, as Wine's output)
# the music's position drives it and the show ends with the music. Wine's
# sound thread over the null device can lag behind a busy machine, so this run
# gets a wider margin.
cat >"$sample/asound.conf" <<CONF
pcm.!default { type plug slave { pcm "capture" format S16_LE rate 48000 channels 2 } }
pcm.capture { type file slave.pcm "null" file "$sample/out.raw" format "raw" }
pcm.null { type null }
CONF
ALSA_CONFIG_PATH="$sample/asound.conf" PULSE_SERVER="unix:$sample/no-pulse" \
  play "sample production on its music" "$sample" 60 20
[ -s "$sample/out.raw" ] || kv_fail "sample production on its music: nothing reached the sound device"

# name and the seconds after which its Exit trigger ends it; the build packs each into e2e/<name>.dat
for production in "exit_trigger 3"; do
  read -r name seconds <<<"$production"
  dir="$(kv_make_temp_dir)"
  cp "$KV_PLAYER" "$dir/Quellory.exe"
  [ -s "$KV_BUILD_DIR/e2e/$name.dat" ] || kv_fail "$name: the build did not pack it"
  cp "$KV_BUILD_DIR/e2e/$name.dat" "$dir/Quellory.dat"
  play "$name" "$dir" "$seconds"
done
echo "PASS"
