#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, with AddressSanitizer and UndefinedBehavior-
# Sanitizer) and runs each for SECONDS (default 10) from its seed corpus in fuzz/corpus/; prints
# one line per target with its runs and findings, and fails when any target found one. The
# inputs of the findings are kept in the build folder's fuzz-runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-packages.sh
install_missing_packages cmake make clang libclang-rt-14-dev
seconds=${1:-10}
build=${BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEK_WERROR=ON \
    -DZEK_FUZZ=ON -DZEK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${ZEK_JOBS:-$(nproc)}" >/dev/null
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
for program in "$build"/bin/fuzz_*; do
    name=$(basename "$program")
    # Absolute paths: a target works in a scratch folder of its own.
    run="$(pwd)/$build/fuzz-runs/$name"
    rm -rf "$run"
    mkdir -p "$run/corpus"
    # New inputs go into the run's own corpus; the seeds in the repository stay as they are.
    status=0
    "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$run/" "$run/corpus" "$(pwd)/fuzz/corpus/$name" >"$run/log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -n 1)
    findings=$(find "$run" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
        -o -name 'timeout-*' -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
    if [ "$status" != 0 ] && [ "$findings" = 0 ]; then findings=1; fi
    printf '%-28s %10s runs  %s findings\n' "$name" "${runs:-0}" "$findings"
    if [ "$findings" != 0 ]; then
        failed=1
        grep -m 3 -E 'ERROR|runtime error|SUMMARY' "$run/log" | sed 's/^/    /' || true
        find "$run" -maxdepth 1 -type f -name '*-*' ! -name log | sed 's/^/    input: /'
    fi
done
exit "$failed"
