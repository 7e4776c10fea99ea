#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows test program under Wine, in a Wine world of wine_fixture.py: the one named by
# LAUNCH_WINE_STATE when it is set, else a private one made for this run and removed after it.
here=$(dirname "$0")
if [ -n "${LAUNCH_WINE_STATE:-}" ]; then
    . "$LAUNCH_WINE_STATE/env"
    exec wine "$@"
fi
state=$(mktemp -d /tmp/launch-wine-XXXXXX)
python3 "$here/wine_fixture.py" start "$state" || exit 1
(. "$state/env" && wine "$@")
rc=$?
python3 "$here/wine_fixture.py" stop "$state"
rm -rf "$state"
exit $rc
