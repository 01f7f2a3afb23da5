#!/usr/bin/env bash
# Content that reads but gives nothing to play, or music that cannot play, does
# not end the show: the player keeps its (black, silent) window until Escape or
# plays on the clock, and says on standard error what is missing and why.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"

# run_case NAME DIR WHY...: runs the copy of the player in DIR from DIR, waits for its window and
# for each WHY text on standard error, then ends it with Escape (exit code 0).
run_case() {
  local name="$1" dir="$2" wid why i
  shift 2
  kv_start_player "$dir/Quellory.exe" "$dir" "$dir/stderr.txt"
  wid="$(kv_wait_window 90)" || kv_fail "$name: no window appeared; standard error: $(head -c 2000 "$dir/stderr.txt")"
  for why in "$@"; do
    for i in $(seq 1 100); do
      grep -qF -- "$why" "$dir/stderr.txt" && break
      sleep 0.1
    done
    kv_expect_stderr "$name" "$dir/stderr.txt" "$why"
  done
  kv_escape_and_expect_exit "$wid" 10 "$name"
  echo "$name: $(grep -E 'Nothing to play|Can.t play' "$dir/stderr.txt" | tr -d '\r' | head -n 2 | tr '\n' ' ')"
}

# A package of no entries: the header only ("PAK0", version 1, count 0, directory at 20).
nothing="$(kv_make_temp_dir)"
cp "$KV_PLAYER" "$nothing/Quellory.exe"
printf 'PAK0\001\000\000\000\000\000\000\000\024\000\000\000\000\000\000\000' >"$nothing/Quellory.dat"
run_case "package of no entries" "$nothing" \
  "Nothing to play: Package " "has no entry Nodes\\Opus.script (it holds 0 entries)"

# The sample production with music of no channels: the show plays on the clock.
stage="$KV_BUILD_DIR/content/Quellory"
packer="$KV_BUILD_DIR/host/tools/kv_packer"
[ -f "$stage/Assets/Sounds/Music.wav" ] && [ -x "$packer" ] || kv_fail "the staged sample production or the packer is missing"
broken="$(kv_make_temp_dir)"
cp -r "$stage" "$broken/content"
printf '\000\000' | dd of="$broken/content/Assets/Sounds/Music.wav" bs=1 seek=22 conv=notrunc status=none
"$packer" "$broken/content" "$broken/Quellory.dat" >/dev/null || kv_fail "the packer failed"
cp "$KV_PLAYER" "$broken/Quellory.exe"
# A sound device (an ALSA file device over the null device), so that the sound is read for playing.
cat >"$broken/asound.conf" <<CONF
pcm.!default { type plug slave { pcm "capture" format S16_LE rate 48000 channels 2 } }
pcm.capture { type file slave.pcm "null" file "$broken/out.raw" format "raw" }
pcm.null { type null }
CONF
ALSA_CONFIG_PATH="$broken/asound.conf" PULSE_SERVER="unix:$broken/no-pulse" run_case "music of no channels" "$broken" \
  "Can't play sound \"Music\" from Assets\\Sounds\\Music.wav: the data is no RIFF WAVE or Ogg Vorbis stream"
echo "PASS"
