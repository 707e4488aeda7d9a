#!/usr/bin/env bash
# Builds the library and the tests on the simulated platform with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the tests; any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
BUILD_DIR=${BUILD_DIR:-build-sanitize} ZEK_CMAKE_ARGS="-DZEK_WERROR=ON -DZEK_SANITIZE=ON" bash scripts/test.sh
