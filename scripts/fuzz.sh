#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ natively with clang (ASan + UBSan) into
# build/fuzz/, replays each target's seed corpus, then fuzzes each target for
# the given number of seconds (default 20). Exits non-zero on any crash, leak,
# sanitizer report or hang. The second argument (or KV_FUZZ_SEED) fixes the
# random seed, so that a run can be repeated; without one each run explores anew.
#   scripts/fuzz.sh 10 1       short run with a fixed seed (what the test command does)
#   scripts/fuzz.sh 600        ten minutes per target, random seed
# New inputs are kept in build/fuzz/work/<target>/ (a seeded run's only until
# the next seeded run, in build/fuzz/work-seeded/), crashing inputs in
# fuzz/artifacts/ (replay one with build/fuzz/<target> <file>).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds="${1:-20}"
seed="${2:-${KV_FUZZ_SEED:-}}"
seed_flag=()
if [ -n "$seed" ]; then
  seed_flag=(-seed="$seed")
fi
CXX="${CXX_FUZZ:-clang++}"
out="$root/build/fuzz"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -Wno-ignored-attributes -Isrc -Ifuzz)

if ! command -v "$CXX" >/dev/null; then
  echo "fuzz: $CXX not found (apt-get install clang)" >&2
  exit 1
fi

mkdir -p "$out/obj" "$root/fuzz/artifacts"

# The engine code the targets read with: the foundation (with the trees' linking), the content layer, the
# texture payloads, the compiled-shader blob readers and the tree nodes' INPUT lines.
mapfile -t sources < <(ls src/Core/*.cpp src/Content/*.cpp src/Assets/kv_TexturePayload.cpp src/Assets/kv_ShaderBlob.cpp \
  src/Assets/kv_TreeNodeInputs.cpp)
objects=()
pids=()
for src in "${sources[@]}"; do
  obj="$out/obj/$(echo "$src" | tr '/' '_').o"
  objects+=("$obj")
  # Rebuilt when the source or any engine header is newer than the object.
  if [ -f "$obj" ] && [ "$obj" -nt "$src" ] && [ -z "$(find src -name '*.h' -newer "$obj" -print -quit)" ]; then
    continue
  fi
  "$CXX" "${flags[@]}" -c "$src" -o "$obj" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  if ! wait "$pid"; then
    echo "fuzz: build failed" >&2
    exit 1
  fi
done

targets=()
for target_src in fuzz/fuzz_*.cpp; do
  target="$(basename "$target_src" .cpp)"
  "$CXX" "${flags[@]}" "$target_src" "${objects[@]}" -lzstd -pthread -o "$out/$target"
  targets+=("$target")
done

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for target in "${targets[@]}"; do
  corpus="$root/fuzz/corpus/$target"
  work="$out/work/$target"
  if [ -n "$seed" ]; then
    # A seeded run starts from the seed corpus alone, or earlier runs' finds would steer it.
    work="$out/work-seeded/$target"
    rm -rf "$work"
  fi
  mkdir -p "$work" "$corpus"
  echo "fuzz: $target: replaying $(ls "$corpus" | wc -l) seed inputs"
  if ! "$out/$target" -runs=0 -timeout=10 "$corpus" >"$out/$target.replay.log" 2>&1; then
    cat "$out/$target.replay.log" >&2
    echo "fuzz: $target: FAILED on the seed corpus" >&2
    status=1
    continue
  fi
  echo "fuzz: $target: fuzzing for ${seconds}s"
  if ! "$out/$target" "${seed_flag[@]}" -max_total_time="$seconds" -timeout=10 -max_len=8192 -print_final_stats=1 \
      -artifact_prefix="$root/fuzz/artifacts/$target-" "$work" "$corpus" >"$out/$target.log" 2>&1; then
    tail -n 60 "$out/$target.log" >&2
    echo "fuzz: $target: FAILED (input kept in fuzz/artifacts/)" >&2
    status=1
    continue
  fi
  grep -E "stat::number_of_executed_units" "$out/$target.log" | sed "s/^/fuzz: $target: /" || true
done
exit $status
