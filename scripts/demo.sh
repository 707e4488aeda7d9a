#!/usr/bin/env bash
# Installs what the build needs (on Debian, as root), builds the library and the host program
# on the simulated platform, and runs the main job on the built-in simulated machine in a
# scratch working directory with the example Config.txt, Devlist.txt and microcode images: a
# scan, then an update of every supported drive. Shows the inventory, the progress of the
# updates from the log, the execution report and the result code, then removes the scratch
# directory.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-packages.sh
install_missing_packages cmake g++ make
build=${BUILD_DIR:-build-demo}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target jorvhost >/dev/null
host=$(cd "$build" && pwd)/bin/jorvhost
work=$(mktemp -d)
# The scratch folder goes when the demo ends, however it ends.
trap 'cd / && rm -rf "$work"' EXIT
cp examples/Config.txt examples/Devlist.txt examples/*.ucode "$work"/
cd "$work"
echo "Scanning and updating the built-in simulated machine in the scratch folder $work"
echo "(removed at the end) with examples/Config.txt, examples/Devlist.txt and the example"
echo "microcode images"
# The inventory before the updates: update-all scans again after them when every update ran
# through, and that inventory holds the levels after the updates.
"$host" scan >/dev/null || true
echo
echo "== Inventory (scsiInv.txt, before the updates)"
cat scsiInv.txt
status=0
"$host" --mode 1 update-all >jorvhost.log || status=$?
echo
echo "== Progress of the updates (lines of the log; the whole log, with every command, is what"
echo "   $build/bin/jorvhost --mode 1 update-all prints in a folder with these files)"
grep -E '^(MAIN|DLFW|VEVE)[0-9]{4}[DIWE] ' jorvhost.log |
    grep -E 'updateFirmware|START|Product is|detected the Bug|Microcode Filename|Download Firmware|Media is|Filesize|Write Buffer|reboot completed|Work Around|RESCAN_BUS|Firmware upgrade|Error -|Warning -' || true
echo
echo "== The host program"
grep -E '^(Inventory |No inventory|scanScsiBus returned|The scan found|updateFirmware|Execution report|Nothing updated)' jorvhost.log || true
echo
echo "== Execution report (scsiExe.txt)"
cat scsiExe.txt
echo
echo "Result code: $status"
exit "$status"
