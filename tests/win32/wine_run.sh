#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows test program under Wine, in a Wine world of wine_fixture.py: the one named by
# LAUNCH_WINE_STATE when it is set, else a private one made for this run and removed after it.
here=$(dirname "$0")

# Now and then Wine's loader fails glibc's check of the loaded libraries as the process ends,
# once the program has finished but with its exit code lost: such a run is made once more.
run() {
    err=$(mktemp /tmp/launch-wine-err-XXXXXX)
    wine "$@" 2>"$err"
    rc=$?
    cat "$err" >&2
    if [ $rc -ne 0 ] && grep -q "Inconsistency detected by ld.so: dl-fini.c" "$err"; then
        echo "wine_run.sh: Wine's loader failed as the program ended; running it once more" >&2
        wine "$@"
        rc=$?
    fi
    rm -f "$err"
    return $rc
}

if [ -n "${LAUNCH_WINE_STATE:-}" ]; then
    . "$LAUNCH_WINE_STATE/env"
    run "$@"
    exit $?
fi
state=$(mktemp -d /tmp/launch-wine-XXXXXX)
python3 "$here/wine_fixture.py" start "$state" || exit 1
(. "$state/env" && run "$@")
rc=$?
python3 "$here/wine_fixture.py" stop "$state"
rm -rf "$state"
exit $rc
