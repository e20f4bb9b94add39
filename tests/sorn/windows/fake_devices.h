// Devices that Wine cannot give, played by the tests through the library's device calls: a COM
// device whose reads and writes follow a script (Wine keeps no read time-outs and no exclusive
// opening), and a device installer with a list of devices (Wine has no USB gadget). While a fake
// lives it stands in for the system's calls and records them; it puts them back when it goes. The
// events the port waits on stay the system's.
#pragma once

#include <sorn/windows/device_calls.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace FakeDevices {

// A COM device. Log lines: "open NAME share S flags F", "close", "timeouts I/M/C", "read N",
// "write N", "cancel", "result" / "result wait", "setstate".
class ComDevice {
 public:
  enum Outcome {
    AT_ONCE,       // completes in the call with Data (which may be empty)
    FAILS,         // fails in the call with Error
    PENDING,       // completes at once through the event with Data
    RESULT_FAILS,  // completes through the event, and its result fails with Error
    NEVER,         // stays pending; a cancel completes it with Data (what moved before)
  };
  struct Step {
    Outcome What = AT_ONCE;
    std::string Data;  // bytes read, or for writes the count written is Data.size()
    DWORD Error = 0;
  };

  ComDevice() {
    Saved = Sorn::Detail::SerialDevice();
    Current() = this;
    Sorn::Detail::SerialDeviceCalls& c = Sorn::Detail::SerialDevice();
    c.CreateFileA = &CreateFileA;
    c.CloseHandle = &CloseHandle;
    c.GetCommState = &GetCommState;
    c.SetCommState = &SetCommState;
    c.SetCommTimeouts = &SetCommTimeouts;
    c.ClearCommError = &ClearCommError;
    c.ReadFile = &ReadFile;
    c.WriteFile = &WriteFile;
    c.GetOverlappedResult = &GetOverlappedResult;
    c.CancelIo = &CancelIo;
    State.DCBlength = sizeof State;
    State.BaudRate = 9600;
    State.ByteSize = 8;
  }
  ~ComDevice() {
    Sorn::Detail::SerialDevice() = Saved;
    Current() = nullptr;
  }
  ComDevice(const ComDevice&) = delete;
  ComDevice& operator=(const ComDevice&) = delete;

  // Set up by the test.
  std::deque<Step> Reads, Writes;  // consumed in order; when empty, reads fail and writes take all
  DWORD Queued = 0;                // what the device says it has received
  unsigned FailingOpens = 0;       // the next opens that fail
  bool GetStateFails = false;
  DWORD SetStateError = 0;  // non-zero: SetCommState fails with it
  DCB State{};              // the device's control block

  // Raised when a NEVER operation has started (for a test that aborts it from another thread).
  std::mutex Lock;
  std::condition_variable Started;
  bool Waiting = false;

  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> hold(Lock);
    return Lines;
  }
  void ClearLog() {
    std::lock_guard<std::mutex> hold(Lock);
    Lines.clear();
  }
  unsigned Count(const std::string& prefix) {
    unsigned n = 0;
    for (const std::string& l : Log()) n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  bool WaitStarted() {
    std::unique_lock<std::mutex> hold(Lock);
    return Started.wait_for(hold, std::chrono::seconds(20), [this] { return Waiting; });
  }

  static inline const HANDLE DEVICE = reinterpret_cast<HANDLE>(0x4242);

 private:
  // The operation in progress.
  struct Pending {
    OVERLAPPED* Operation = nullptr;
    void* Buffer = nullptr;
    DWORD Capacity = 0;
    Step What;
    bool Cancelled = false;
  };

  static ComDevice*& Current() {
    static ComDevice* current = nullptr;
    return current;
  }
  static ComDevice& Me() { return *Current(); }
  void Note(const std::string& line) {
    std::lock_guard<std::mutex> hold(Lock);
    Lines.push_back(line);
  }

  static HANDLE WINAPI CreateFileA(LPCSTR name, DWORD, DWORD share, LPSECURITY_ATTRIBUTES, DWORD, DWORD flags,
                                   HANDLE) {
    Me().Note(std::string("open ") + name + " share " + std::to_string(share) + " flags " + std::to_string(flags));
    if (Me().FailingOpens > 0) {
      --Me().FailingOpens;
      ::SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    return DEVICE;
  }
  static BOOL WINAPI CloseHandle(HANDLE h) {
    EXPECT_EQ(DEVICE, h);
    Me().Note("close");
    return TRUE;
  }
  static BOOL WINAPI GetCommState(HANDLE, LPDCB dcb) {
    if (Me().GetStateFails) return FALSE;
    *dcb = Me().State;
    return TRUE;
  }
  static BOOL WINAPI SetCommState(HANDLE, LPDCB dcb) {
    Me().Note("setstate");
    if (Me().SetStateError != 0) {
      ::SetLastError(Me().SetStateError);
      return FALSE;
    }
    Me().State = *dcb;
    return TRUE;
  }
  static BOOL WINAPI SetCommTimeouts(HANDLE, LPCOMMTIMEOUTS t) {
    Me().Note("timeouts " + std::to_string(t->ReadIntervalTimeout) + "/" + std::to_string(t->ReadTotalTimeoutMultiplier) +
              "/" + std::to_string(t->ReadTotalTimeoutConstant) + " write " +
              std::to_string(t->WriteTotalTimeoutMultiplier) + "/" + std::to_string(t->WriteTotalTimeoutConstant));
    return TRUE;
  }
  static BOOL WINAPI ClearCommError(HANDLE, LPDWORD errors, LPCOMSTAT status) {
    *errors = 0;
    *status = COMSTAT{};
    status->cbInQue = Me().Queued;
    return TRUE;
  }

  // Starts a read (into buffer) or a write (buffer null) of the script.
  static BOOL Start(std::deque<Step>& script, const Step& otherwise, void* buffer, DWORD n, LPDWORD done,
                    LPOVERLAPPED operation) {
    // As the system does: the operation's event is cleared when it starts.
    ::ResetEvent(operation->hEvent);
    Step s = otherwise;
    if (!script.empty()) {
      s = script.front();
      script.pop_front();
    }
    if (s.What == FAILS) {
      ::SetLastError(s.Error);
      return FALSE;
    }
    Pending& p = Me().Now;
    p = Pending{operation, buffer, n, s, false};
    if (s.What == NEVER) {
      ::SetLastError(ERROR_IO_PENDING);
      std::lock_guard<std::mutex> hold(Me().Lock);
      Me().Waiting = true;
      Me().Started.notify_all();
      return FALSE;
    }
    const DWORD moved = Move(p);
    if (s.What == AT_ONCE) {
      *done = moved;
      return TRUE;
    }
    ::SetEvent(operation->hEvent);
    ::SetLastError(ERROR_IO_PENDING);
    return FALSE;
  }
  // Moves the step's bytes (into the buffer of a read); the count moved.
  static DWORD Move(Pending& p) {
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(p.What.Data.size(), p.Capacity));
    if (p.Buffer != nullptr && n > 0) std::memcpy(p.Buffer, p.What.Data.data(), n);
    p.Operation->InternalHigh = n;
    return n;
  }

  static BOOL WINAPI ReadFile(HANDLE, LPVOID buffer, DWORD n, LPDWORD done, LPOVERLAPPED operation) {
    Me().Note("read " + std::to_string(n));
    return Start(Me().Reads, Step{FAILS, "", ERROR_INVALID_FUNCTION}, buffer, n, done, operation);
  }
  static BOOL WINAPI WriteFile(HANDLE, LPCVOID, DWORD n, LPDWORD done, LPOVERLAPPED operation) {
    Me().Note("write " + std::to_string(n));
    return Start(Me().Writes, Step{AT_ONCE, std::string(n, 'w'), 0}, nullptr, n, done, operation);
  }
  static BOOL WINAPI GetOverlappedResult(HANDLE, LPOVERLAPPED operation, LPDWORD done, BOOL wait) {
    Me().Note(wait ? "result wait" : "result");
    Pending& p = Me().Now;
    EXPECT_EQ(p.Operation, operation);
    if (p.What.What == NEVER) {
      // Only a cancelled operation ever ends; the caller that does not wait finds it still going.
      if (!p.Cancelled || !wait) {
        ::SetLastError(ERROR_IO_INCOMPLETE);
        return FALSE;
      }
      *done = Move(p);
      ::SetLastError(ERROR_OPERATION_ABORTED);
      return FALSE;
    }
    *done = static_cast<DWORD>(operation->InternalHigh);
    if (p.What.What == RESULT_FAILS) {
      ::SetLastError(p.What.Error);
      return FALSE;
    }
    return TRUE;
  }
  static BOOL WINAPI CancelIo(HANDLE) {
    Me().Note("cancel");
    Me().Now.Cancelled = true;
    return TRUE;
  }

  Sorn::Detail::SerialDeviceCalls Saved;
  Pending Now;
  std::vector<std::string> Lines;
};

// The device installer with a list of present devices. Log lines: "params N" (restart asked of
// device N, counted from 1), "restart N", "sleep MS", "destroy".
class GadgetDevices {
 public:
  struct Device {
    std::string FriendlyName;  // empty: the device has none
    std::string Description;
    std::string InstanceId;
  };

  GadgetDevices() {
    Saved = Sorn::Detail::GadgetDevice();
    Current() = this;
    Sorn::Detail::GadgetDeviceCalls& c = Sorn::Detail::GadgetDevice();
    c.SetupDiGetClassDevsExA = &GetClassDevs;
    c.SetupDiGetDeviceInfoListDetailA = &ListDetail;
    c.SetupDiEnumDeviceInfo = &Enum;
    c.SetupDiGetDeviceRegistryPropertyA = &Property;
    c.CM_Get_Device_ID_ExA = &InstanceId;
    c.SetupDiSetClassInstallParamsA = &SetParams;
    c.SetupDiCallClassInstaller = &CallInstaller;
    c.SetupDiGetDeviceInstallParamsA = &InstallParams;
    c.SetupDiDestroyDeviceInfoList = &Destroy;
    c.Sleep = &Sleep;
  }
  ~GadgetDevices() {
    Sorn::Detail::GadgetDevice() = Saved;
    Current() = nullptr;
  }
  GadgetDevices(const GadgetDevices&) = delete;
  GadgetDevices& operator=(const GadgetDevices&) = delete;

  std::vector<Device> Devices;
  bool NoList = false;
  bool InstallerRefuses = false;
  bool NoInstallParams = false;
  DWORD InstallFlags = 0;  // DI_NEEDRESTART, DI_NEEDREBOOT
  std::vector<std::string> Log;

  static constexpr const char* GADGET = "USB\\VID_0525&PID_A4A7\\0001";

 private:
  static GadgetDevices*& Current() {
    static GadgetDevices* current = nullptr;
    return current;
  }
  static GadgetDevices& Me() { return *Current(); }
  static HDEVINFO List() { return reinterpret_cast<HDEVINFO>(0x5151); }

  static HDEVINFO WINAPI GetClassDevs(const GUID* type, PCSTR, HWND, DWORD flags, HDEVINFO, PCSTR machine, PVOID) {
    EXPECT_EQ(nullptr, type);
    EXPECT_EQ(nullptr, machine);
    EXPECT_EQ(static_cast<DWORD>(DIGCF_PRESENT | DIGCF_ALLCLASSES), flags);
    return Me().NoList ? INVALID_HANDLE_VALUE : List();
  }
  static BOOL WINAPI ListDetail(HDEVINFO, PSP_DEVINFO_LIST_DETAIL_DATA_A detail) {
    EXPECT_EQ(sizeof *detail, detail->cbSize);
    detail->RemoteMachineHandle = nullptr;
    return TRUE;
  }
  static BOOL WINAPI Enum(HDEVINFO, DWORD index, PSP_DEVINFO_DATA device) {
    if (index >= Me().Devices.size()) {
      ::SetLastError(ERROR_NO_MORE_ITEMS);
      return FALSE;
    }
    device->DevInst = index + 1;
    return TRUE;
  }
  static const Device& Of(PSP_DEVINFO_DATA device) { return Me().Devices.at(device->DevInst - 1); }
  static BOOL WINAPI Property(HDEVINFO, PSP_DEVINFO_DATA device, DWORD property, PDWORD type, PBYTE buffer, DWORD size,
                              PDWORD required) {
    const std::string& text = property == SPDRP_FRIENDLYNAME ? Of(device).FriendlyName : Of(device).Description;
    if (text.empty()) {
      ::SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    *type = REG_SZ;
    *required = static_cast<DWORD>(text.size() + 1);
    if (size < text.size() + 1) {
      ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return TRUE;
  }
  static CONFIGRET WINAPI InstanceId(DEVINST device, PCHAR buffer, ULONG size, ULONG, HMACHINE) {
    const std::string& id = Me().Devices.at(device - 1).InstanceId;
    if (id.size() + 1 > size) return CR_BUFFER_SMALL;
    std::memcpy(buffer, id.c_str(), id.size() + 1);
    return CR_SUCCESS;
  }
  static BOOL WINAPI SetParams(HDEVINFO, PSP_DEVINFO_DATA device, PSP_CLASSINSTALL_HEADER header, DWORD size) {
    const auto* change = reinterpret_cast<const SP_PROPCHANGE_PARAMS*>(header);
    EXPECT_EQ(sizeof(SP_CLASSINSTALL_HEADER), header->cbSize);
    EXPECT_EQ(sizeof(SP_PROPCHANGE_PARAMS), size);
    EXPECT_EQ(static_cast<DI_FUNCTION>(DIF_PROPERTYCHANGE), header->InstallFunction);
    EXPECT_EQ(static_cast<DWORD>(DICS_PROPCHANGE), change->StateChange);
    EXPECT_EQ(static_cast<DWORD>(DICS_FLAG_CONFIGSPECIFIC), change->Scope);
    EXPECT_EQ(0u, change->HwProfile);
    Me().Log.push_back("params " + std::to_string(device->DevInst));
    return TRUE;
  }
  static BOOL WINAPI CallInstaller(DI_FUNCTION function, HDEVINFO, PSP_DEVINFO_DATA device) {
    EXPECT_EQ(static_cast<DI_FUNCTION>(DIF_PROPERTYCHANGE), function);
    if (Me().InstallerRefuses) return FALSE;
    Me().Log.push_back("restart " + std::to_string(device->DevInst));
    return TRUE;
  }
  static BOOL WINAPI InstallParams(HDEVINFO, PSP_DEVINFO_DATA, PSP_DEVINSTALL_PARAMS_A params) {
    if (Me().NoInstallParams) return FALSE;
    params->Flags = Me().InstallFlags;
    return TRUE;
  }
  static BOOL WINAPI Destroy(HDEVINFO list) {
    EXPECT_EQ(List(), list);
    Me().Log.push_back("destroy");
    return TRUE;
  }
  static void WINAPI Sleep(DWORD ms) { Me().Log.push_back("sleep " + std::to_string(ms)); }

  Sorn::Detail::GadgetDeviceCalls Saved;
};

}  // namespace FakeDevices
