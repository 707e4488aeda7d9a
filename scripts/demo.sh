#!/usr/bin/env bash
# Installs what the build needs (on Debian, as root), builds the library and the host program
# on the simulated platform, and scans the built-in simulated machine in a scratch working
# directory with the example Config.txt and Devlist.txt, showing the inventory.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
. scripts/install-packages.sh
install_missing_packages cmake g++ make
build=${BUILD_DIR:-build-demo}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target jorvhost >/dev/null
work=$(mktemp -d)
cp examples/Config.txt examples/Devlist.txt "$work"/
cd "$work"
echo "Scanning the built-in simulated machine in $work with examples/Config.txt and examples/Devlist.txt"
status=0
"$root/$build/bin/jorvhost" scan || status=$?
echo
cat scsiInv.txt
exit "$status"
