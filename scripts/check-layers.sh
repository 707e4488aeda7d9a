#!/usr/bin/env bash
# Checks that the device list (scan/) calls nothing of the layers above it (update/, tape/,
# changer/): no function that a scan object leaves undefined is defined by an object of those
# folders. (The process-wide objects, such as `logger`, are data that every layer shares; they
# are defined with the update layer's entry points.) The objects come from a file with one
# object path a line, as the build lists them.
# Usage: scripts/check-layers.sh OBJECT-LIST
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 OBJECT-LIST" >&2
    exit 2
fi
nm=${NM:-nm}
below=() above=()
while IFS= read -r object; do
    case "$object" in
        */scan/*) below+=("$object") ;;
        */update/* | */tape/* | */changer/*) above+=("$object") ;;
    esac
done <"$1"
if [ ${#below[@]} -eq 0 ] || [ ${#above[@]} -eq 0 ]; then
    echo "check-layers: $1 lists no scan objects or none of the layers above" >&2
    exit 1
fi
defined_above=$("$nm" --defined-only --extern-only "${above[@]}" | awk 'NF == 3 && $2 == "T" { print $3 }' | sort -u)
failed=0
for object in "${below[@]}"; do
    while IFS= read -r symbol; do
        if grep -qxF -- "$symbol" <<<"$defined_above"; then
            echo "check-layers: $(basename "$object") calls $symbol of a layer above the device list" >&2
            failed=1
        fi
    done < <("$nm" --undefined-only "$object" | awk '{ print $NF }' | sort -u)
done
if [ "$failed" -ne 0 ]; then exit 1; fi
echo "check-layers: ${#below[@]} scan objects call nothing of the ${#above[@]} objects above them"
