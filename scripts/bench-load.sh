#!/usr/bin/env bash
# Load benchmark: builds the engine and the host tools optimised (build/bench, Release, 4 jobs) and
# loads a generated sequence track of 100,000 blocks (or the count given) from loose scripts.
# Prints the script reader's time on a tenth and on all of the blocks, the time per block, and last
# "load N blocks: X s". Also reads an envelope of 200,000 keys (or the second number given) in time order
# and out of order and as many other entities, and prints the script reader's MB/s and the time to place the keys.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [ ! -f build/bench/build.ninja ]; then
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TOOLS_ONLY=ON \
        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null
fi
cmake --build build/bench --target kv_benchload -j 4 >/dev/null
exec build/bench/tools/kv_benchload "${1:-100000}" "${2:-200000}"
