#!/usr/bin/env bash
# A production whose present path cannot draw (a damaged present shader blob, a present pass that does not
# write the back buffer) ends start-up with the start-up failure code and says why on standard error, instead
# of showing a black window that ends with 0.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"

START_FAILED=1
stage="$KV_BUILD_DIR/content/Quellory"
packer="$KV_BUILD_DIR/host/tools/kv_packer"
[ -d "$stage/Assets/Effects/Present" ] && [ -x "$packer" ] || kv_fail "the staged sample production or the packer is missing"

# run_case NAME DIR WHY...: packs DIR/content, runs the player from DIR; it must end with the start-up
# failure code and standard error must hold each WHY text.
run_case() {
  local name="$1" dir="$2" why
  shift 2
  "$packer" "$dir/content" "$dir/Quellory.dat" >/dev/null || kv_fail "$name: the packer failed"
  cp "$KV_PLAYER" "$dir/Quellory.exe"
  kv_start_player "$dir/Quellory.exe" "$dir" "$dir/stderr.txt"
  kv_wait_exit 60 || kv_fail "$name: the player is still running after 60 s"
  [ "$KV_PLAYER_EXIT" -eq "$START_FAILED" ] || kv_fail "$name: exit code $KV_PLAYER_EXIT, expected $START_FAILED"
  for why in "$@"; do
    kv_expect_stderr "$name" "$dir/stderr.txt" "$why"
  done
  echo "$name: exit code $KV_PLAYER_EXIT, $(grep -F 'Start-up failed' "$dir/stderr.txt" | tr -d '\r')"
}

# The Present pixel shader's blob says it holds 0xFFFFFFFF bytes of bytecode.
blob="$(kv_make_temp_dir)"
cp -r "$stage" "$blob/content"
printf '\377\377\377\377' | dd of="$blob/content/Assets/Effects/Present/Shaders/present_ps.cso" bs=1 conv=notrunc status=none
run_case "present pixel shader of 0xFFFFFFFF bytes" "$blob" \
  "Start-up failed: " "technique state \"Present\" has a pass (Present) without its vertex or pixel shader: its canvas could not reach the screen"

# The letterbox pass writes the ping-pong target instead of the window.
pass="$(kv_make_temp_dir)"
cp -r "$stage" "$pass/content"
sed -i 's/WRITES = BACKBUFFER/WRITES = COLOR/' "$pass/content/Assets/Effects/Present/Techniques/PresentLetterbox.script"
run_case "letterbox pass writing COLOR" "$pass" \
  "Start-up failed: " "technique state \"PresentLetterbox\" ends with a pass (PresentLetterbox) that does not write BACKBUFFER"
echo "PASS"
