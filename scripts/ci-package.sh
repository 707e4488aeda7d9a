#!/usr/bin/env bash
# The installed package as a host uses it: `cmake --install` of a build into an empty prefix,
# then examples/host-example configured against it with find_package and CMAKE_PREFIX_PATH, as
# the README says, at an older C++ default (the package's target asks for C++17), built and run.
#   ci-package.sh linux    the Linux build; the example runs on the built-in simulated machine
#   ci-package.sh windows  both Windows builds, cross-built with MinGW-w64 and the project's
#                          toolchain file: the simulated one's example runs under Wine on the
#                          built-in machine; the native one's, which includes <windows.h> first,
#                          is built under each define set hosts commonly put before it and runs
#                          there too, where Wine has no devices, so it finds none
# Each package holds none of the headers that its build does not install, and a stripped library
# (with its debug information beside it from a RelWithDebInfo build).
# A build folder that an earlier step left (scripts/test.sh, scripts/ci-windows.sh) is reused.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: ci-package.sh linux|windows}
work=build-package
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

. scripts/install-packages.sh
. scripts/wine.sh

# build_and_install BUILD PREFIX CMAKE-ARGS...: the library of BUILD (configured with the
# arguments when it is not yet), installed into PREFIX.
build_and_install() {
    local build=$1 prefix=$2
    shift 2
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEK_WERROR=ON -DZEK_BUILD_TESTS=OFF "$@" >/dev/null
    fi
    cmake --build "$build" -j"$(nproc)" --target zekltojorv >/dev/null
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    echo "installed $build into $prefix:"
    (cd "$prefix" && find . -type f ! -name '*.h' | sort | sed 's/^/  /')
    echo "  and $(find "$prefix" -name '*.h' | wc -l) headers"
}

# build_example FOLDER CXX-FLAGS CMAKE-ARGS...: the host example built against a package.
build_example() {
    local folder=$1 flags=$2
    shift 2
    rm -rf "$folder"
    cmake -S examples/host-example -B "$folder" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_STANDARD=14 \
        -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror $flags" "$@" >/dev/null
    cmake --build "$folder" -j"$(nproc)" >/dev/null
}

# check_package BUILD PREFIX LIBRARY OBJDUMP: the package as a host gets it. The headers it must
# not hold are those the build's configuration lists as not installed (cmake/Install.cmake).
check_package() {
    local build=$1 prefix=$2 library=$3 objdump=$4
    local header listed=0
    if [ ! -s "$build/uninstalled-headers.txt" ]; then
        echo "error: $build has no list of the headers it does not install" >&2
        exit 1
    fi
    while IFS= read -r header; do
        [ -n "$header" ] || continue
        listed=$((listed + 1))
        if [ -e "$prefix/include/zekltojorv/$header" ]; then
            echo "error: the package installs $header, a header of the library's own" >&2
            exit 1
        fi
    done <"$build/uninstalled-headers.txt"
    echo "  the $listed headers that the build does not install are not in it"
    if ! grep -q 'INTERFACE_COMPILE_FEATURES "cxx_std_17"' "$prefix"/lib/cmake/zekltojorv/zekltojorvTargets.cmake; then
        echo "error: the package's target does not ask for C++17" >&2
        exit 1
    fi
    local file
    for file in "$library" $(find "$prefix/bin" -name 'lib*-*.dll' ! -name "$(basename "$library")" 2>/dev/null); do
        if "$objdump" -h "$file" | grep -q '\.debug_'; then
            echo "error: $file is installed with its debug information" >&2
            exit 1
        fi
    done
    if [ -e "$library.debug" ] && ! "$objdump" -h "$library" | grep -q '\.gnu_debuglink'; then
        echo "error: $library does not name its debug file" >&2
        exit 1
    fi
    echo "  $(basename "$library"): $(stat -c %s "$library") bytes, no debug information"
}

# check_output NAME DEVICES OUTPUT: the version line, the device count (at least DEVICES, or
# exactly 0 when DEVICES is 0) and an INQUIRY answer for every device.
check_output() {
    local name=$1 least=$2 output=$3
    printf '%s\n' "$output" | sed "s/^/  $name: /"
    local version count answered
    version=$(sed -n 1p <<<"$output")
    count=$(sed -n 's/^devices: \([0-9]*\)$/\1/p' <<<"$output")
    answered=$(grep -c ': INQUIRY "' <<<"$output" || true)
    if [ "$version" != "version: 1.95 Sep 18 2019" ] || [ -z "$count" ] ||
        { [ "$least" = 0 ] && [ "$count" != 0 ]; } || [ "$count" -lt "$least" ] ||
        [ "$answered" != "$count" ]; then
        echo "error: $name did not print the version and an INQUIRY answer for each device" >&2
        exit 1
    fi
}

package_linux() {
    install_missing_packages cmake g++ make
    local prefix=$PWD/$work/linux/prefix
    build_and_install "${BUILD_DIR:-build}" "$prefix"
    check_package "${BUILD_DIR:-build}" "$prefix" "$prefix/lib/libzekltojorv-1.so" objdump
    build_example "$work/linux/host" "" -DCMAKE_PREFIX_PATH="$prefix"
    local output
    output=$("$work/linux/host/host-example" </dev/null)
    check_output linux 1 "$output"
}

# The defines a Windows host commonly puts before <windows.h>, one set per build of the example.
host_defines=("" "-DWIN32_LEAN_AND_MEAN" "-DNOMINMAX" "-DUNICODE -D_UNICODE" "-DSTRICT -DNOGDI")

# check_windows_first_stops PREFIX: the simulated package, which defines the Windows names
# itself, stops a host that includes <windows.h> before it with a line saying how to include it.
check_windows_first_stops() {
    local prefix=$1 errors
    printf '#include <windows.h>\n#include "core/ScsiTarget.h"\n' >"$work/windows/windows-first.cpp"
    if errors=$(x86_64-w64-mingw32-g++-posix -std=c++17 -fsyntax-only -DZEK_PLATFORM_SIMULATED=1 \
        -I"$prefix/include/zekltojorv" "$work/windows/windows-first.cpp" 2>&1); then
        echo "error: the simulated package compiled after <windows.h>" >&2
        exit 1
    fi
    if ! grep -q "#error.*include <windows.h>.*after" <<<"$errors"; then
        printf '%s\n' "$errors" >&2
        echo "error: the simulated package did not say how to include <windows.h>" >&2
        exit 1
    fi
    echo "  windows simulated: <windows.h> first stops with: $(grep -o 'The simulated platform[^"]*' <<<"$errors" | head -1)"
}

package_windows() {
    install_missing_packages cmake make g++-mingw-w64-x86-64-posix wine64 wine
    start_wine "$work/windows"
    local platform build prefix least output defines host name
    for platform in simulated native; do
        if [ "$platform" = simulated ]; then build=build-win-sim least=1; else build=build-win-native least=0; fi
        prefix=$PWD/$work/windows/$platform/prefix
        build_and_install "$build" "$prefix" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZEK_PLATFORM=$platform
        check_package "$build" "$prefix" "$prefix/bin/libzekltojorv-1.dll" x86_64-w64-mingw32-objdump
        local variants=("")
        if [ "$platform" = simulated ]; then
            check_windows_first_stops "$prefix"
        else
            variants=("${host_defines[@]}")
        fi
        for defines in "${variants[@]}"; do
            host=$work/windows/$platform/host${defines// /}
            name="windows $platform${defines:+ $defines}"
            build_example "$host" "$defines" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$prefix"
            # The DLLs of the package's bin folder are found through WINEPATH, as through PATH.
            output=$(WINEPATH=$("$WINE" winepath -w "$prefix/bin" 2>/dev/null) \
                "$WINE" "$host/host-example.exe" </dev/null | tr -d '\r')
            check_output "$name" $least "$output"
        done
    done
}

case "$target" in
    linux) package_linux ;;
    windows) package_windows ;;
    *) echo "unknown target: $target" >&2; exit 2 ;;
esac
