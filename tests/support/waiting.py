# SPDX-License-Identifier: MIT
"""Waiting on what a program under test does, seen from outside."""
import time


def wait_for(predicate, timeout=10.0, what="condition"):
    """The first true value of predicate(), asked every 50 ms; fails after `timeout` seconds."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)
