#!/usr/bin/env bash
# The installed package as a host uses it: `cmake --install` of a build into an empty prefix,
# then examples/host-example configured against it with find_package, built and run.
#   ci-package.sh linux    the Linux build; the example runs on the built-in simulated machine
#   ci-package.sh windows  both Windows builds, cross-built with MinGW-w64: the simulated one's
#                          example runs under Wine on the built-in machine; the native one's runs
#                          there too, where Wine has no devices, so it finds none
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

# build_example PREFIX FOLDER CMAKE-ARGS...: the host example built against the package.
build_example() {
    local prefix=$1 folder=$2
    shift 2
    rm -rf "$folder"
    cmake -S examples/host-example -B "$folder" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" "$@" >/dev/null
    cmake --build "$folder" -j"$(nproc)" >/dev/null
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
    build_example "$prefix" "$work/linux/host" -DCMAKE_PREFIX_PATH="$prefix"
    local output
    output=$("$work/linux/host/host-example" </dev/null)
    check_output linux 1 "$output"
}

package_windows() {
    install_missing_packages cmake make g++-mingw-w64-x86-64-posix wine64 wine
    start_wine "$work/windows"
    local platform build prefix least output
    for platform in simulated native; do
        if [ "$platform" = simulated ]; then build=build-win-sim least=1; else build=build-win-native least=0; fi
        prefix=$PWD/$work/windows/$platform/prefix
        build_and_install "$build" "$prefix" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZEK_PLATFORM=$platform
        # The cross toolchain looks for packages only under its own root: name the package's folder.
        build_example "$prefix" "$work/windows/$platform/host" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -Dzekltojorv_DIR="$prefix/lib/cmake/zekltojorv"
        # The DLLs of the package's bin folder are found through WINEPATH, as through PATH.
        output=$(WINEPATH=$("$WINE" winepath -w "$prefix/bin" 2>/dev/null) \
            "$WINE" "$work/windows/$platform/host/host-example.exe" </dev/null | tr -d '\r')
        check_output "windows $platform" $least "$output"
    done
}

case "$target" in
    linux) package_linux ;;
    windows) package_windows ;;
    *) echo "unknown target: $target" >&2; exit 2 ;;
esac
