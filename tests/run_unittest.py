#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs one module of end-to-end tests (unittest) for ctest, from the current folder.

Every skipped test says so on a line of its own, "SKIP <test>: <reason>", which `tools/dev test`
collects from the test logs; a reason that is a fact of the machine the run cannot change (a
kernel without a file system) starts with "kernel:". The exit code is 1 when a test failed, else
77 (ctest's skip code for these tests) when a test was skipped, else 0.

usage: run_unittest.py <module>
"""
import sys
import unittest


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.path.insert(0, ".")
    suite = unittest.defaultTestLoader.loadTestsFromName(sys.argv[1])
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stderr).run(suite)
    sys.stderr.flush()
    for test, reason in result.skipped:
        print("SKIP %s: %s" % (test.id(), " ".join(str(reason).split())))
    sys.stdout.flush()
    if not result.wasSuccessful() or result.testsRun == 0:
        return 1
    return 77 if result.skipped else 0


if __name__ == "__main__":
    sys.exit(main())
