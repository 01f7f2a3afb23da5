#!/usr/bin/env bash
# Without a usable package the player gives up at start-up: it ends within a
# few seconds with the start-up failure code, leaves no window behind, and says
# on standard error which package failed and why.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"

START_FAILED=1

# run_case NAME DIR WHY...: runs the copy of the player in DIR from DIR; standard error must
# hold each WHY text.
run_case() {
  local name="$1" dir="$2" before after why
  shift 2
  before=$(kv_count_visible_windows)
  kv_start_player "$dir/Quellory.exe" "$dir" "$dir/stderr.txt"
  # Wine is warm (below), so a start-up that gives up takes a few seconds; the
  # bounds keep the whole script well inside ctest's own time limit.
  kv_wait_exit 20 || kv_fail "$name: the player is still running after 20 s"
  [ "$KV_PLAYER_EXIT" -eq "$START_FAILED" ] || kv_fail "$name: exit code $KV_PLAYER_EXIT, expected $START_FAILED"
  [ -z "$(kv_find_windows)" ] || kv_fail "$name: a player window is still on screen"
  after=$(kv_count_visible_windows)
  [ "$after" -le "$before" ] || kv_fail "$name: $((after - before)) new window(s) left on screen"
  for why in "$@"; do
    kv_expect_stderr "$name" "$dir/stderr.txt" "$why"
  done
  echo "$name: exit code $KV_PLAYER_EXIT, no window left, $(grep -F 'Start-up failed' "$dir/stderr.txt" | tr -d '\r')"
}

# Warm the prefix so that the cases below measure the player, not Wine's start.
"$KV_WINE" cmd /c exit >/dev/null 2>&1 </dev/null &
warm=$!
for i in $(seq 1 400); do kill -0 "$warm" 2>/dev/null || break; sleep 0.1; done
kill -9 "$warm" 2>/dev/null || true
wait "$warm" 2>/dev/null || true

missing="$(kv_make_temp_dir)"
cp "$KV_PLAYER" "$missing/Quellory.exe"
run_case "missing package" "$missing" "Start-up failed: Can't open file: " "Quellory.dat in mode: rb"

garbage="$(kv_make_temp_dir)"
cp "$KV_PLAYER" "$garbage/Quellory.exe"
head -c 4096 /dev/urandom >"$garbage/Quellory.dat"
run_case "garbage package" "$garbage" "Start-up failed: Can't read package: " "Quellory.dat: "

empty="$(kv_make_temp_dir)"
cp "$KV_PLAYER" "$empty/Quellory.exe"
: >"$empty/Quellory.dat"
run_case "empty package" "$empty" "Start-up failed: Can't read package: " "the file holds 0 bytes, less than the 20-byte header"

real_package="$(dirname "$KV_PLAYER")/Quellory.dat"
if [ -f "$real_package" ]; then
  truncated="$(kv_make_temp_dir)"
  cp "$KV_PLAYER" "$truncated/Quellory.exe"
  head -c 12 "$real_package" >"$truncated/Quellory.dat"
  run_case "truncated package" "$truncated" "the file holds 12 bytes, less than the 20-byte header"
fi

# After the warm-up a failed start must end quickly.
quick="$(kv_make_temp_dir)"
cp "$KV_PLAYER" "$quick/Quellory.exe"
start=$(date +%s)
run_case "missing package, timed" "$quick" "Start-up failed: "
elapsed=$(( $(date +%s) - start ))
[ "$elapsed" -le 10 ] || kv_fail "a failed start took ${elapsed} s"
echo "PASS"
