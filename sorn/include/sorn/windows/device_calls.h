// Windows only: the system calls through which the library reaches serial devices and the device
// installer (network_query_calls.h has those of the network queries). Each entry starts as the
// system's own function and is read at the moment of every call, so that a test can stand in for a
// device that the machine cannot give (overlapped time-outs, exclusive opening, device identifiers)
// and restore the entry afterwards. Nothing else changes them.
#pragma once

#include <sorn/windows/windows_system.h>

#include <cfgmgr32.h>
#include <setupapi.h>

namespace Sorn::Detail {

// The COM device of a serial port.
struct SerialDeviceCalls {
  decltype(&::CreateFileA) CreateFileA = ::CreateFileA;
  decltype(&::CloseHandle) CloseHandle = ::CloseHandle;
  decltype(&::GetCommState) GetCommState = ::GetCommState;
  decltype(&::SetCommState) SetCommState = ::SetCommState;
  decltype(&::SetCommTimeouts) SetCommTimeouts = ::SetCommTimeouts;
  decltype(&::ClearCommError) ClearCommError = ::ClearCommError;
  decltype(&::ReadFile) ReadFile = ::ReadFile;
  decltype(&::WriteFile) WriteFile = ::WriteFile;
  decltype(&::GetOverlappedResult) GetOverlappedResult = ::GetOverlappedResult;
  decltype(&::CancelIo) CancelIo = ::CancelIo;
};
SerialDeviceCalls& SerialDevice();

// The device installer, for finding and restarting the USB gadget's serial device.
struct GadgetDeviceCalls {
  decltype(&::SetupDiGetClassDevsExA) SetupDiGetClassDevsExA = ::SetupDiGetClassDevsExA;
  decltype(&::SetupDiGetDeviceInfoListDetailA) SetupDiGetDeviceInfoListDetailA = ::SetupDiGetDeviceInfoListDetailA;
  decltype(&::SetupDiEnumDeviceInfo) SetupDiEnumDeviceInfo = ::SetupDiEnumDeviceInfo;
  decltype(&::SetupDiGetDeviceRegistryPropertyA) SetupDiGetDeviceRegistryPropertyA =
      ::SetupDiGetDeviceRegistryPropertyA;
  decltype(&::CM_Get_Device_ID_ExA) CM_Get_Device_ID_ExA = ::CM_Get_Device_ID_ExA;
  decltype(&::SetupDiSetClassInstallParamsA) SetupDiSetClassInstallParamsA = ::SetupDiSetClassInstallParamsA;
  decltype(&::SetupDiCallClassInstaller) SetupDiCallClassInstaller = ::SetupDiCallClassInstaller;
  decltype(&::SetupDiGetDeviceInstallParamsA) SetupDiGetDeviceInstallParamsA = ::SetupDiGetDeviceInstallParamsA;
  decltype(&::SetupDiDestroyDeviceInfoList) SetupDiDestroyDeviceInfoList = ::SetupDiDestroyDeviceInfoList;
  decltype(&::Sleep) Sleep = ::Sleep;
};
GadgetDeviceCalls& GadgetDevice();
}  // namespace Sorn::Detail
