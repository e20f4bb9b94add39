// Windows only: the COM ports of the USB gadget serial device. The device is known by its instance
// identifier (USB vendor 0525, product A4A7) and its COM number by the first parenthesis of its
// friendly name (or, without one, of its description), where the system names the port: "(COM4)".
// Every call walks the machine's present devices through the device installer; nothing is kept
// between calls and nothing sets the current error.
#pragma once

namespace GadgetTools {

// The start of the gadget's instance identifier, compared case-sensitively.
inline constexpr char GADGET_ID[] = "USB\\VID_0525&PID_A4A7";

// COM port number belongs to the gadget device.
bool IsGadgetSerialPort(unsigned number);
// Restarts the gadget device of COM port number and then waits 500 ms for it to come back. False,
// at once, when no gadget device has that port, when the system refuses the restart, or when the
// restart needs the computer to be restarted.
bool ResetGadgetSerialPort(unsigned number);

}  // namespace GadgetTools
