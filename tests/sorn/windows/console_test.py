#!/usr/bin/env python3
"""The Windows console under Wine, driven from a pseudo-terminal: keys typed, the screen read back.

Usage: console_test.py <wine> <console_child.exe>

This driver starts the child under Wine on a pseudo-terminal (tests/support/wine_console.py), types
keys when the child asks for them and compares what the child drew on the screen.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from wine_console import BOUND, ROWS, Child, expect, fail  # noqa: E402


def keys(wine, exe):
    child = Child(wine, exe, "keys")
    child.wait_for("STEP1")
    child.type(b"\x1bOP\x01")  # F1, Ctrl+A
    child.wait_for("STEP2")
    expect("PRESSED=0\r\r\nLEFT=0\r\r\n" in child.seen, "a lone F1 and Ctrl+A make no key, and are taken", child)
    child.type(b"\x1bOPb")  # F1, b
    child.wait_for("STEP3")
    expect("PRESSED=1\r\r\nHEAD=98\r\r\nKEY=0:98" in child.seen, "F1 then b: b is the key, first in line", child)
    child.type(b"\x1bOP\x01c")  # F1, Ctrl+A, c
    child.wait_for("STEP4")
    expect("KEY=0:99" in child.seen, "GetKey passes over F1 and Ctrl+A", child)
    # Up, Enter, Delete, Page Up, Page Down, Home, End, Insert, Tab, Backspace, e acute (130 in the
    # console's code page 437), the euro sign (not in it: one '?'), Escape.
    child.type(b"\x1b[A\r\x1b[3~\x1b[5~\x1b[6~\x1b[H\x1b[F\x1b[2~\t\x7f" + "é€".encode() + b"\x1b")
    child.wait_for("END")
    got = re.findall(r"KEY=(\d+):(\d+)", child.seen.split("STEP4", 1)[1])
    wanted = [("8", "0"), ("1", "0"), ("5", "0"), ("2", "0"), ("3", "0"), ("12", "0"), ("13", "0"), ("14", "0"),
              ("7", "0"), ("6", "0"), ("0", "130"), ("0", "63"), ("4", "0")]
    expect(got == wanted, f"key classes {got}", child)
    expect(child.finish() == 0, "the child's exit status", child)


def screen(wine, exe):
    child = Child(wine, exe, "screen")
    child.wait_for("END")
    status = child.finish()
    s = child.screen
    lines = {r + 1: s.line(r) for r in range(ROWS)}
    wanted = {1: "top", 2: "", 3: "L   X", 4: "", 5: "         01", 6: "", 7: "SIZE=1:80x25", 8: "END",
              9: " " * 79 + "Z", 10: "W" * 80, 11: "short", 12: "", 13: "NEXT"}
    for row, text in wanted.items():
        expect(lines[row] == text, f"row {row} is {lines[row]!r}, not {text!r}", child)
    expect("hidden" not in child.seen, "printing while disabled", child)
    expect(status == 0, "the child's exit status", child)


def detached(wine, exe):
    with tempfile.TemporaryFile() as keys_file:
        keys_file.write(b"abc\r\n")
        keys_file.seek(0)
        run = subprocess.run([wine, exe, "detached"], stdin=keys_file, capture_output=True, timeout=BOUND)
    out = run.stdout.replace(b"\r", b"").decode("latin-1")
    if run.returncode != 0 or "PRESSED=0 KEY=15:x SIZE=0\n" + "W" * 80 + "\nNEXT\n" not in out:
        fail(f"without a console: status {run.returncode}, output {out!r} {run.stderr[-500:]!r}")


def end(wine, exe):
    with tempfile.TemporaryDirectory() as folder:
        child = Child(wine, exe, "end", cwd=folder)
        child.wait_for("READY")
        child.type(b"\x03")  # Ctrl-C
        status = child.finish()
        expect(status not in (0, 3), f"Ctrl-C ends the child with a status other than 0, not {status}", child)
        expect(os.listdir(folder) == ["end-kept"], "the file named for the end is gone, the one forgotten stays", child)


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    wine, exe = sys.argv[1], sys.argv[2]
    for name, case in (("keys", keys), ("screen", screen), ("detached", detached), ("end", end)):
        case(wine, exe)
        print("ok:", name)


if __name__ == "__main__":
    main()
