#!/usr/bin/env bash
# Installs what the tests need (on Debian, as root): the compiler, CMake and GoogleTest; the
# benchmarks are not built here (scripts/ci-bench.sh installs their library). Builds the library
# on the simulated platform and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-packages.sh
install_missing_packages cmake g++ make libgtest-dev libgmock-dev
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ZEK_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
