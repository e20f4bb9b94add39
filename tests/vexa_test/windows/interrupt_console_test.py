#!/usr/bin/env python3
"""Ctrl-C during a request run of vexa_test.exe on a Windows console under Wine.

Usage: interrupt_console_test.py <wine> <vexa_test.exe> <printer_sim.exe>

The program runs a JSON request against printer_sim.exe over TCP on a pseudo-terminal, where Wine
gives it a console (tests/support/wine_console.py). Typed there, Ctrl-C reaches the program as the
console's Ctrl-C event, as on a Windows console: the program's input mode leaves it to the system.
It is typed while the run waits at a pause, with the temporary sequence in place: the run ends with
the status of Ctrl-C (never 0, which a batch file takes for success), the temporary sequence is
removed, and the answers so far stay.
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from menu_console_test import STARTUP, Simulator  # noqa: E402
from wine_console import Child, expect, fail  # noqa: E402

CTRL_C = b"\x03"
REQUEST = '{"Pedido": {"Comandos": [{"className": "ConsultarSubtotal"}, "pause", ' \
          '{"className": "ConsultarSubtotal"}]}}'


def main():
    if len(sys.argv) != 4:
        fail(__doc__)
    wine, vexa_test, printer_sim = sys.argv[1:]
    started = time.time()
    sim = Simulator(wine, printer_sim)
    folder = tempfile.mkdtemp(prefix="interrupt-", dir=os.environ.get("VEXA_TEST_TMP"))
    try:
        with open(os.path.join(folder, "req.json"), "w") as f:
            f.write(REQUEST)
        child = Child(wine, vexa_test, "ethernet", "127.0.0.1:" + sim.port, "req.json", cwd=folder)
        child.wait_for("Presione una tecla para continuar")
        expect(os.path.exists(os.path.join(folder, "command.fromjson")),
               "the temporary sequence is there while the run waits", child)
        child.type(CTRL_C)
        status = child.finish()
        # The status that tells of Ctrl-C, 0xC000013A, of which the launcher passes the low byte.
        expect(status == 0x3A, f"an interrupted run ends with the status of Ctrl-C, not {status}", child)
        left = sorted(os.listdir(folder))
        expect("command.fromjson" not in left, f"the temporary sequence is removed: {left}", child)
        expect("answer.json.tmp" not in left, f"no half answers document: {left}", child)
        with open(os.path.join(folder, "answer"), "rb") as f:
            answers = f.read()
        expect(answers.startswith(b"C\x1c") and answers.count(b"\n") == 1,
               f"the first command's answer stays: {answers!r}", child)
    finally:
        _, commands = sim.end()
        shutil.rmtree(folder, ignore_errors=True)
    expect([code for code, _ in commands[len(STARTUP):]] == ["43"], f"the commands sent: {commands}")
    print(f"ok: Ctrl-C during a request run ({time.time() - started:.1f} s)")


if __name__ == "__main__":
    main()
