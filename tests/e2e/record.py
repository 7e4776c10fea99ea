#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A stand-in application: appends its arguments and working folder, as hex bytes, to $RECORD_LOG."""
import os
import sys

with open(os.environ["RECORD_LOG"], "ab") as f:
    args = [os.fsencode(a).hex() for a in sys.argv[1:]]
    f.write((",".join(args) + " " + os.getcwdb().hex() + "\n").encode())
