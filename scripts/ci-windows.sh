#!/usr/bin/env bash
# The Windows builds, cross-compiled with MinGW-w64 (installed here on Debian as root):
#   ci-windows.sh native     the DLL on the native platform, linked against the real system DLLs
#   ci-windows.sh simulated  the simulated platform with the tests, run under Wine
set -euo pipefail
cd "$(dirname "$0")/.."
platform=${1:?usage: ci-windows.sh native|simulated}

. scripts/install-packages.sh
. scripts/wine.sh

configure_and_build() {
    local build=$1
    shift
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
        -DZEK_WERROR=ON "$@"
    cmake --build "$build" -j"$(nproc)"
}

build_native() {
    install_missing_packages cmake make g++-mingw-w64-x86-64-posix
    local build=${BUILD_DIR:-build-win-native}
    # The build compiles tests/interface: every public header beside <windows.h> and a host's
    # use of the declared members with their declared types, linked against the DLL.
    configure_and_build "$build" -DZEK_PLATFORM=native
    test -f "$build/bin/declared_interface.exe"
    local dll=$build/bin/libzekltojorv-1.dll
    # Linked with -static: the DLL must not need the compiler's runtime DLLs.
    local imports
    imports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n 's/^\tDLL Name: //p')
    echo "$dll imports:" $imports
    if grep -qiE 'libstdc|libgcc|winpthread' <<<"$imports"; then
        echo "error: $dll imports the compiler's runtime" >&2
        exit 1
    fi
    check_native_host "$build"
}

run_under_wine() {
    start_wine "$1"
    ctest --test-dir "$1" --output-on-failure --timeout 600
}

# The host program loads the DLL by its name, as a firmware-update host does, and prints the
# version text that the DLL's getJorvVersion returns.
check_native_host() {
    local build=$1
    install_missing_packages wine64 wine
    start_wine "$build"
    local version
    version=$(cd "$build/bin" && "$WINE" jorvhost.exe version </dev/null | tr -d '\r')
    echo "jorvhost.exe version under Wine: $version"
    if [ "$version" != "1.95 Sep 18 2019" ]; then
        echo "error: the host did not get the version text from the DLL" >&2
        exit 1
    fi
}

build_simulated() {
    install_missing_packages cmake make g++-mingw-w64-x86-64-posix wine64 wine
    local build=${BUILD_DIR:-build-win-sim}
    configure_and_build "$build" -DZEK_PLATFORM=simulated -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE"
    run_under_wine "$build"
}

case "$platform" in
    native) build_native ;;
    simulated) build_simulated ;;
    *) echo "unknown platform: $platform" >&2; exit 2 ;;
esac
