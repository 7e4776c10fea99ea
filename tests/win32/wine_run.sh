#!/bin/sh
# Runs a Windows test program under the Wine world of wine_fixture.py (state folder in
# LAUNCH_WINE_STATE).
. "${LAUNCH_WINE_STATE:?}/env"
exec wine "$@"
