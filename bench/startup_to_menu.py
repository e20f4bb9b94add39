#!/usr/bin/env python3
"""From the end of the start-up exchange to the menu: vexa_test on a pseudo-terminal (a Windows
build under Wine, which gives it a console there) against printer_sim over TCP. Per run: the time
from printer_sim receiving the last start-up command (the waiting-state time-out, AD) to the menu's
prompt on the terminal; that stretch is the program's own work (engine check, catalogue, menu).
Prints every run and the median.

Usage: startup_to_menu.py [--runs N] [--wine WINE] PROGRAM PRINTER_SIM
  PROGRAM       vexa_test, or vexa_test.exe with --wine
  PRINTER_SIM   a printer_sim that runs here (the native one serves a Windows program too)
Run it for the Linux build and the Windows build in turn to compare them, e.g.
  bench/startup_to_menu.py build/linux-x64/vexa_test/vexa_test build/linux-x64/tests/support/printer_sim/printer_sim
  bench/startup_to_menu.py --wine wine build/windows-x64/vexa_test/vexa_test.exe \\
      build/linux-x64/tests/support/printer_sim/printer_sim
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from wine_console import BOUND, Child, fail  # noqa: E402

MENU = re.compile(r"Opci.{1,2}n: ")  # the menu's prompt, its accented letter as the terminal shows it
LAST_STARTUP_COMMAND = "<< AD "


def one_run(args):
    """Milliseconds from the last start-up command's arrival at the printer to the menu."""
    sim = subprocess.Popen([args.printer_sim, "tcp"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    port = sim.stdout.readline().split()[1]
    arrived = []
    got = threading.Event()

    def watch():
        for line in sim.stdout:
            if line.startswith(LAST_STARTUP_COMMAND) and not got.is_set():
                arrived.append(time.monotonic())
                got.set()

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    # With no emulator the program runs as it stands ("env" starts it).
    child = Child(args.wine or "env", args.program, "ethernet", f"127.0.0.1:{port}")
    try:
        child.wait_for(MENU)
        shown = time.monotonic()
        if not got.wait(BOUND):
            fail("printer_sim never received the start-up's last command", child)
        child.type(b"\x1b")  # Escape at the menu ends the program
        child.finish()
    finally:
        child.kill()
        sim.terminate()
        sim.wait(BOUND)
    return (shown - arrived[0]) * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--wine", help="the emulator that runs a Windows program")
    parser.add_argument("program")
    parser.add_argument("printer_sim")
    args = parser.parse_args()
    figures = []
    for run in range(args.runs):
        figures.append(one_run(args))
        print(f"run {run + 1}: {figures[-1]:8.2f} ms", flush=True)
    print(f"start-up exchange to menu, median of {args.runs}: {statistics.median(figures):.2f} ms")


if __name__ == "__main__":
    main()
