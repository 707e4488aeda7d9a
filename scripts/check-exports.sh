#!/usr/bin/env bash
# Checks the export table of the Windows DLL: the four entry points and the six process-wide
# objects under their plain names, jorvInit and jorvFini decorated, and no other plain name.
# Usage: scripts/check-exports.sh libzekltojorv-1.dll
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 DLL" >&2
    exit 2
fi
dll=$1
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
plain=(getJorvVersion scanScsiBus updateFirmware updateFirmwareAllDevices
       logger deviceController listOfSupportedDevices automationReadyMode libraryMode testHost)
decorated=(_Z8jorvInitv _Z8jorvFiniv)

table=$("$objdump" -p "$dll")
# The name table: lines "[   N] name" after "[Ordinal/Name Pointer] Table" up to the blank line.
names=$(printf '%s\n' "$table" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p')
if [ -z "$names" ]; then
    echo "check-exports: $dll exports nothing" >&2
    exit 1
fi

failed=0
# The names go to grep as a here-string, not through a pipe: grep -q stops at the first match, and
# under pipefail the writer's broken pipe would fail a lookup in a table larger than the pipe.
has() { grep -qxF -- "$1" <<<"$names"; }
for name in "${plain[@]}"; do
    if has "$name"; then continue; fi
    # A decorated form holds the name with its length in front, as "14getJorvVersion".
    if grep -q -- "^_Z.*${#name}${name}" <<<"$names"; then
        echo "check-exports: $name is exported under a decorated name only" >&2
    else
        echo "check-exports: $name is not exported" >&2
    fi
    failed=1
done
for name in "${decorated[@]}"; do
    if ! has "$name"; then
        echo "check-exports: $name is not exported" >&2
        failed=1
    fi
done
while IFS= read -r name; do
    case " ${plain[*]} " in
        *" $name "*) ;;
        *) echo "check-exports: unexpected plain name $name" >&2; failed=1 ;;
    esac
done < <(printf '%s\n' "$names" | grep -v '^_Z')

count=$(printf '%s\n' "$names" | wc -l)
if [ "$failed" -ne 0 ]; then
    echo "check-exports: $dll FAILED ($count names)" >&2
    exit 1
fi
echo "check-exports: $dll exports the ${#plain[@]} plain names and $((count - ${#plain[@]})) decorated ones"
