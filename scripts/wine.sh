# Sourced by the Windows scripts: runs Windows programs under Wine without a display, without
# its .NET and HTML engines, and with its debugger disabled so that a crashing program fails
# instead of passing. A persistent server keeps each program's start short.
WINESERVER=/usr/lib/wine/wineserver64
WINE=/usr/lib/wine/wine64

# start_wine FOLDER: the Wine prefix goes into FOLDER; the server stops when the script ends.
start_wine() {
    local build=$1
    export WINEPREFIX=$(realpath -m "$build")/wineprefix WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    unset DISPLAY
    mkdir -p "$WINEPREFIX"
    "$WINESERVER" -k >/dev/null 2>&1 || true  # one left over from an interrupted run
    "$WINESERVER" -p 3600 </dev/null >/dev/null 2>&1
    trap '"$WINESERVER" -k >/dev/null 2>&1 || true' EXIT
    "$WINE" wineboot --init </dev/null >/dev/null 2>&1
}
