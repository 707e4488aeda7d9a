#!/usr/bin/env bash
# Installs what the benchmarks need (on Debian, as root), builds them and runs each once,
# briefly: they print their ratios; no time is judged. A benchmark whose result fails its own
# check exits non-zero: every benchmark still runs, and the script then fails naming them.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-packages.sh
install_missing_packages cmake g++ make libbenchmark-dev
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEK_WERROR=ON -DZEK_BUILD_TESTS=OFF -DZEK_BUILD_BENCH=ON
cmake --build "$build" -j"$(nproc)"
failed=()
for bench in "$build"/bin/bench_*; do
    "$bench" --benchmark_min_time="${ZEK_BENCH_MIN_TIME:-0.05}" || failed+=("$(basename "$bench")")
done
if ((${#failed[@]} != 0)); then
    echo "benchmarks whose self-check failed: ${failed[*]}" >&2
    exit 1
fi
