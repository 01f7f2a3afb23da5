#!/usr/bin/env bash
# Times the particle update (gravity and integration) of 100,000 and 1,000,000 particles against a plain loop
# over arrays doing the same arithmetic, and prints both times and their ratio last. The native build's copy of
# the benchmark carries the tests' sanitizers, so this builds its own optimised copy in build/bench (the "bench"
# preset: Release, no sanitizers, engine and host tools only). KV_JOBS sets the build's parallel jobs (4).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [ ! -f build/bench/build.ninja ]; then
  cmake --preset bench >/dev/null
fi
cmake --build --preset bench -j "${KV_JOBS:-4}" >/dev/null
exec build/bench/tools/kv_bench_particles
