#!/usr/bin/env bash
# Particle benchmark: builds the engine and the host tools optimised (build/bench, Release, no sanitizers, 4 jobs)
# and times the particle update ("gravity" then "integration") of 100,000 and 1,000,000 particles against a plain
# loop over arrays doing the same arithmetic. Prints both times and last "particles/plain ratio: X".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [ ! -f build/bench/build.ninja ]; then
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TOOLS_ONLY=ON \
        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null
fi
cmake --build build/bench --target kv_bench_particles -j 4 >/dev/null
exec build/bench/tools/kv_bench_particles
