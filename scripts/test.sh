#!/usr/bin/env bash
# Installs what the build needs (on Debian, as root), builds the library on the simulated
# platform and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-packages.sh
install_missing_packages cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ZEK_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
