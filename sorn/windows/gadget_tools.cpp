// The USB gadget's serial device, found and restarted through the device installer.
#include <sorn/gadget_tools.h>

#include <sorn/windows/device_calls.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace Sorn {

namespace Detail {

GadgetDeviceCalls& GadgetDevice() {
  static GadgetDeviceCalls calls;
  return calls;
}

}  // namespace Detail

}  // namespace Sorn

namespace GadgetTools {

namespace {

// Device instance identifiers are at most 200 characters with their terminator.
constexpr unsigned MAX_INSTANCE_ID = 200;
// Characters of the parenthesised part of a display text that are looked at.
constexpr unsigned MAX_PARENTHESIS = 99;
constexpr DWORD FIRST_PROPERTY_SIZE = 1024;
constexpr DWORD RESTART_PAUSE = 500;

Sorn::Detail::GadgetDeviceCalls& Calls() { return Sorn::Detail::GadgetDevice(); }

using Text = std::unique_ptr<char[]>;

// A text property of the device, or null; grown once the system says how long it is.
Text GetDeviceStringProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property) {
  DWORD size = FIRST_PROPERTY_SIZE;
  for (;;) {
    Text text(new (std::nothrow) char[size + 1]);
    if (!text) return nullptr;
    DWORD type = 0, required = 0;
    if (Calls().SetupDiGetDeviceRegistryPropertyA(list, &device, property, &type, reinterpret_cast<PBYTE>(text.get()),
                                                  size, &required)) {
      text[required < size ? required : size] = '\0';
      return text;
    }
    // Only a longer text is asked for again; anything else (or a size that does not grow) ends it.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || type != REG_SZ || required <= size) return nullptr;
    size = required;
  }
}

Text GetDeviceDescription(HDEVINFO list, SP_DEVINFO_DATA& device) {
  Text text = GetDeviceStringProperty(list, device, SPDRP_FRIENDLYNAME);
  return text ? std::move(text) : GetDeviceStringProperty(list, device, SPDRP_DEVICEDESC);
}

// The number after the first 'M' of the first parenthesis of the text: "(COM4)" gives 4. False
// when there is none, or when the parenthesis is longer than MAX_PARENTHESIS (it is not cut: a
// cut number would name another port).
bool PortNumberOf(const char* text, std::uint32_t& number) {
  const char* open = std::strchr(text, '(');
  if (open == nullptr) return false;
  const char* inside = open + 1;
  const std::size_t length = std::strcspn(inside, ")");
  if (length > MAX_PARENTHESIS) return false;
  const char* m = static_cast<const char*>(std::memchr(inside, 'M', length));
  if (m == nullptr) return false;
  const char* digits = m + 1;
  const char* end = inside + length;
  std::uint64_t value = 0;
  unsigned count = 0;
  for (; digits < end && *digits >= '0' && *digits <= '9'; ++digits, ++count) {
    value = value * 10 + static_cast<std::uint64_t>(*digits - '0');
    if (value > 0xFFFFFFFFu) return false;
  }
  number = static_cast<std::uint32_t>(value);
  return count > 0;
}

// One device of the walk; true ends the walk. A gadget device that names the port is the one:
// without reset it is found; with reset it is restarted, and found only when the restart took
// effect without the computer's restart.
bool DoPort(unsigned number, bool reset, const char* text, bool& found, HDEVINFO list, SP_DEVINFO_DATA& device,
            const char* id) {
  if (std::strncmp(id, GADGET_ID, sizeof GADGET_ID - 1) != 0) return false;
  std::uint32_t port = 0;
  if (!PortNumberOf(text, port) || port != number) return false;
  if (!reset) {
    found = true;
    return true;
  }
  SP_PROPCHANGE_PARAMS change{};
  change.ClassInstallHeader.cbSize = sizeof change.ClassInstallHeader;
  change.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
  change.StateChange = DICS_PROPCHANGE;
  change.Scope = DICS_FLAG_CONFIGSPECIFIC;
  change.HwProfile = 0;
  if (!Calls().SetupDiSetClassInstallParamsA(list, &device, &change.ClassInstallHeader, sizeof change) ||
      !Calls().SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, list, &device))
    return true;
  SP_DEVINSTALL_PARAMS_A params{};
  params.cbSize = sizeof params;
  found = !Calls().SetupDiGetDeviceInstallParamsA(list, &device, &params) ||
          (params.Flags & (DI_NEEDRESTART | DI_NEEDREBOOT)) == 0;
  return true;
}

bool FindGadgetDevices(unsigned number, bool reset) {
  const HDEVINFO list = Calls().SetupDiGetClassDevsExA(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES,
                                                       nullptr, nullptr, nullptr);
  if (list == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  SP_DEVINFO_LIST_DETAIL_DATA_A detail{};
  detail.cbSize = sizeof detail;
  if (Calls().SetupDiGetDeviceInfoListDetailA(list, &detail)) {
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    bool done = false;
    for (DWORD i = 0; !done && Calls().SetupDiEnumDeviceInfo(list, i, &device); ++i) {
      const Text text = GetDeviceDescription(list, device);
      char id[MAX_INSTANCE_ID + 1] = {};
      if (text && Calls().CM_Get_Device_ID_ExA(device.DevInst, id, MAX_INSTANCE_ID, 0, detail.RemoteMachineHandle) ==
                      CR_SUCCESS)
        done = DoPort(number, reset, text.get(), found, list, device, id);
    }
  }
  Calls().SetupDiDestroyDeviceInfoList(list);
  return found;
}

}  // namespace

bool IsGadgetSerialPort(unsigned number) { return FindGadgetDevices(number, false); }

bool ResetGadgetSerialPort(unsigned number) {
  if (!FindGadgetDevices(number, true)) return false;
  Calls().Sleep(RESTART_PAUSE);
  return true;
}

}  // namespace GadgetTools
