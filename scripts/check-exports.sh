#!/usr/bin/env bash
# Checks the export table of the Windows DLL: the four entry points and the six process-wide
# objects under their plain names, jorvInit and jorvFini decorated, no other plain name, and
# none of the library's own helpers: no symbol that the archive of internal helpers defines
# (ZEK_INTERNAL_SOURCES of CMakeLists.txt; by default the one the build put beside the DLL, in
# ../lib; without it that check is not made, and the script says so).
# Usage: scripts/check-exports.sh libzekltojorv-1.dll [libzekltojorv_internal.a]
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 DLL [INTERNAL-ARCHIVE]" >&2
    exit 2
fi
dll=$1
archive=${2:-$(dirname "$dll")/../lib/libzekltojorv_internal.a}
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
nm=${NM:-x86_64-w64-mingw32-nm}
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

internal=0
checked=""
if [ -f "$archive" ]; then
    while IFS= read -r name; do
        internal=$((internal + 1))
        if has "$name"; then
            echo "check-exports: the internal helper $name is exported" >&2
            failed=1
        fi
    done < <("$nm" --defined-only --extern-only "$archive" | awk 'NF == 3 && $2 ~ /^[TDBR]$/ && $3 ~ /^_ZN3zek/ { print $3 }' | sort -u)
    if [ "$internal" -eq 0 ]; then
        echo "check-exports: $archive defines no helper" >&2
        failed=1
    fi
    checked=", none of the $internal internal helpers"
else
    echo "check-exports: no archive of internal helpers at $archive, their absence is not checked"
fi

count=$(printf '%s\n' "$names" | wc -l)
if [ "$failed" -ne 0 ]; then
    echo "check-exports: $dll FAILED ($count names)" >&2
    exit 1
fi
echo "check-exports: $dll exports the ${#plain[@]} plain names and $((count - ${#plain[@]})) decorated ones$checked"
