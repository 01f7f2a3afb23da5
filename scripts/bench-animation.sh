#!/usr/bin/env bash
# Animation benchmark: builds the engine and the host tools optimised (build/bench, Release, no sanitizers,
# 4 jobs) and evaluates 10,000 envelope drivers of 1,000 keys each per frame. Prints the time per frame and
# last "per driver: X ns".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [ ! -f build/bench/build.ninja ]; then
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TOOLS_ONLY=ON \
        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null
fi
cmake --build build/bench --target kv_bench_animation -j 4 >/dev/null
exec build/bench/tools/kv_bench_animation
