// The USB gadget's COM ports, found and restarted through a device installer the tests play
// (fake_devices.h): Wine has neither the device nor its identifiers.
#include <sorn/gadget_tools.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sorn/windows/fake_devices.h"

namespace G = ::GadgetTools;
using FakeDevices::GadgetDevices;

namespace {

constexpr const char* GADGET = GadgetDevices::GADGET;
constexpr const char* OTHER_USB = "USB\\VID_0525&PID_A4A8\\0001";

TEST(GadgetTools, PortsAreReadFromTheFirstParenthesisOfAGadgetDevice) {
  const std::string longName = std::string(2000, 'n') + " (COM9)";
  const struct {
    GadgetDevices::Device device;
    unsigned port;
    bool gadget;
  } cases[] = {
      {{"Gadget Serial (COM4)", "", GADGET}, 4, true},
      {{"Gadget Serial (COM4)", "", GADGET}, 14, false},
      {{"Gadget Serial (COM14)", "", GADGET}, 14, true},
      {{"Gadget Serial (COM14)", "", GADGET}, 4, false},
      // Another vendor's or product's device is never the gadget; the prefix is compared exactly.
      {{"USB Serial (COM4)", "", OTHER_USB}, 4, false},
      {{"Gadget Serial (COM4)", "", "usb\\vid_0525&pid_a4a7\\0001"}, 4, false},
      {{"Gadget Serial (COM4)", "", "USB\\VID_0525&PID_A4A"}, 4, false},
      // Only the first parenthesis counts.
      {{"Gadget (ACM) (COM3)", "", GADGET}, 3, false},
      {{"Gadget (ACM) (COM3)", "", GADGET}, 0, false},
      // No friendly name: the description.
      {{"", "Gadget Serial (COM5)", GADGET}, 5, true},
      {{"", "Gadget Serial", GADGET}, 5, false},
      // A text longer than the first read of it.
      {{longName, "", GADGET}, 9, true},
      // A parenthesis too long to look at is not cut into another number.
      {{"Gadget (COM7" + std::string(200, ' ') + ")", "", GADGET}, 7, false},
      {{"Gadget (COM99999999999)", "", GADGET}, 1215752191, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device.FriendlyName.substr(0, 40) + " / " + c.device.InstanceId + " / " + std::to_string(c.port));
    GadgetDevices installer;
    installer.Devices = {c.device};
    EXPECT_EQ(c.gadget, G::IsGadgetSerialPort(c.port));
    EXPECT_EQ(std::vector<std::string>{"destroy"}, installer.Log);
  }
}

TEST(GadgetTools, TheWalkEndsAtTheFirstGadgetDeviceOfThePort) {
  GadgetDevices installer;
  installer.Devices = {{"Modem (COM2)", "", "PCI\\VEN_1"},
                       {"Gadget Serial (COM6)", "", GADGET},
                       {"Gadget Serial (COM2)", "", GADGET},
                       {"Gadget Serial (COM2)", "", GADGET}};
  EXPECT_TRUE(G::ResetGadgetSerialPort(2));
  EXPECT_EQ((std::vector<std::string>{"params 3", "restart 3", "destroy", "sleep 500"}), installer.Log);
}

TEST(GadgetTools, ARestartCountsOnlyWhenItTookEffect) {
  const struct {
    const char* name;
    bool refuses, noParams;
    DWORD flags;
    bool restarted;
    std::vector<std::string> log;
  } cases[] = {
      {"restarted", false, false, 0, true, {"params 1", "restart 1", "destroy", "sleep 500"}},
      {"flags unknown", false, true, 0, true, {"params 1", "restart 1", "destroy", "sleep 500"}},
      // Refused, or waiting for the computer's restart: no pause.
      {"refused", true, false, 0, false, {"params 1", "destroy"}},
      {"needs a restart", false, false, DI_NEEDRESTART, false, {"params 1", "restart 1", "destroy"}},
      {"needs a reboot", false, false, DI_NEEDREBOOT, false, {"params 1", "restart 1", "destroy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GadgetDevices installer;
    installer.Devices = {{"Gadget Serial (COM8)", "", GADGET}};
    installer.InstallerRefuses = c.refuses;
    installer.NoInstallParams = c.noParams;
    installer.InstallFlags = c.flags;
    EXPECT_EQ(c.restarted, G::ResetGadgetSerialPort(8));
    EXPECT_EQ(c.log, installer.Log);
  }
}

TEST(GadgetTools, NothingFoundWithoutADeviceList) {
  GadgetDevices installer;
  installer.NoList = true;
  installer.Devices = {{"Gadget Serial (COM8)", "", GADGET}};
  EXPECT_FALSE(G::IsGadgetSerialPort(8));
  EXPECT_FALSE(G::ResetGadgetSerialPort(8));
  EXPECT_TRUE(installer.Log.empty());
}

}  // namespace
