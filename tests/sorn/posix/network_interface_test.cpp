/*
 * Checks the network functions of Sorn in three groups. The PseudoFiles fixture points the library
 * at a temporary folder that holds hand-written routing, ARP and keep-alive files, so the default
 * interface, gateway, hardware-address lookup and keep-alive writing are tested without touching
 * the machine. LocalInterfaces only queries this machine's real interfaces, mostly loopback, and
 * skips what it cannot find. PrivateNetwork runs address changes and pings on a thread moved into
 * a new network namespace, and skips when that is not permitted. Most checks call E::OK() first
 * and then read E::GetLastError(), so each error code seen belongs to the call under test.
 */
#include <sorn/error.h>
#include <sorn/network_interface.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace E = Sorn::Error;
namespace N = Sorn::Network;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes. A file that cannot be opened yields the empty string, so a
// missing file simply fails any comparison made on its text.
std::string Read(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Writes through a temporary stream that truncates the file first, so each call replaces earlier
// content. A file that cannot be created is silently left unwritten.
void Put(const fs::path& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

// Turns a null result into "(null)". Results that may be null can then be compared as std::string
// with EXPECT_EQ, which compares text and not pointers, and they print readably on failure.
std::string Str(const char* text) { return text != nullptr ? text : "(null)"; }

// A folder standing for "/" with the routing table, the ARP table and the keep-alive settings, so
// no test reads the machine's own tables or ever writes its settings.
class PseudoFiles : public ::testing::Test {
 protected:
  // Each test gets a fresh folder with proc/net and proc/sys/net/ipv4, and the library is pointed
  // at it before any call. Clearing DEFAULT_INTERFACE drops a name cached by an earlier test.
  void SetUp() override {
    root = TestSupport::MakeTempDir("netif");
    ASSERT_FALSE(root.empty());
    fs::create_directories(root / "proc/net");
    fs::create_directories(Settings());
    N::Detail::SetPseudoFileRoot(root.c_str());
    N::DEFAULT_INTERFACE = nullptr;
  }
  // Clears the root and the cached name before deleting the folder, so no later test or library
  // call uses a path that no longer exists.
  void TearDown() override {
    N::Detail::SetPseudoFileRoot(nullptr);
    N::DEFAULT_INTERFACE = nullptr;
    fs::remove_all(root);
  }

  fs::path Settings() const { return root / "proc/sys/net/ipv4"; }
  // Writes the routing table as the kernel prints it: a header, then one line per route.
  void Routes(const std::vector<std::string>& lines) const {
    // The column header as the kernel prints it, tabs included; the given lines follow it.
    std::string text = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    for (const std::string& line : lines) text += line + "\n";
    Put(root / "proc/net/route", text);
  }
  // A route: interface, destination, gateway (as the table prints them: bytes in memory order),
  // flags, mask.
  static std::string Route(const char* name, const char* destination, const char* gateway, const char* flags,
                           const char* mask) {
    // RefCnt, Use and Metric are fixed at 0 between flags and mask, and MTU, Window and IRTT are
    // fixed at 0 after the mask, so only the five given fields vary.
    return std::string(name) + "\t" + destination + "\t" + gateway + "\t" + flags + "\t0\t0\t0\t" + mask +
           "\t0\t0\t0";
  }
  // Forgets the cached default interface, as in a new process.
  void Restart() const {
    // Sets the root again and clears DEFAULT_INTERFACE, so the next query reads the current table
    // instead of a cached name.
    N::Detail::SetPseudoFileRoot(root.c_str());
    N::DEFAULT_INTERFACE = nullptr;
  }

  fs::path root;
};

// 192.0.2.1 as the routing table prints it on this machine (network order bytes in memory).
std::string TableAddress(const char* dotted) {
  in_addr a{};
  ::inet_pton(AF_INET, dotted, &a);
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(a.s_addr));
  return text;
}

// A route with destination zero but a nonzero mask, like the tun0 line, is not taken as the
// default, so eth2 is chosen. A table with only a subnet route answers "" with SOCK_ERROR_GENERAL,
// while a missing table answers "" with IO_OPEN_ERROR.
TEST_F(PseudoFiles, DefaultInterfaceComesFromTheDefaultRoute) {
  const std::string gw = TableAddress("192.0.2.1");
  const std::string subnet = Route("eth0", "000200C0", "00000000", "0001", "00FFFFFF");
  const std::string half = Route("tun0", "00000000", "00000000", "0001", TableAddress("128.0.0.0").c_str());
  struct Case {
    const char* name;
    bool table;
    std::vector<std::string> routes;
    const char* expected;
    E::ErrNo error;  // set when the answer is the empty name
  };
  const Case cases[] = {
      {"default via eth1", true, {subnet, Route("eth1", "00000000", gw.c_str(), "0003", "00000000")}, "eth1", 0},
      {"a /1 route is no default", true, {half, Route("eth2", "00000000", gw.c_str(), "0003", "00000000")}, "eth2", 0},
      {"no default route", true, {subnet}, "", E::SOCK_ERROR_GENERAL},
      {"no table", false, {}, "", E::IO_OPEN_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restart runs before each case so the previous answer is not served from the cache. The table
    // file is then removed and written again only for cases that have one.
    Restart();
    fs::remove(root / "proc/net/route");
    if (c.table) Routes(c.routes);
    // Clears the last error so the code compared afterwards comes from this call alone; 0 means
    // none was set.
    E::OK();
    EXPECT_STREQ(c.expected, GetDefaultInterface());
    EXPECT_EQ(c.error, E::GetLastError().Error);
  }
}

TEST_F(PseudoFiles, DefaultInterfaceIsCachedOnceFound) {
  const std::string gw = TableAddress("192.0.2.1");
  Routes({Route("eth0", "000200C0", "00000000", "0001", "00FFFFFF")});
  // No default route, so the name is empty and is not remembered.
  EXPECT_STREQ("", GetDefaultInterface());
  Routes({Route("eth3", "00000000", gw.c_str(), "0003", "00000000")});
  EXPECT_STREQ("eth3", GetDefaultInterface());  // not found is not cached
  Routes({Route("eth1", "00000000", gw.c_str(), "0003", "00000000")});
  EXPECT_STREQ("eth3", GetDefaultInterface());  // found is
  EXPECT_STREQ("eth3", N::GetDefaultInterface());
}

// A null interface means the default interface. A named interface gets a gateway only when it
// carries the default route, and a default route whose gateway column is zero also gives null.
TEST_F(PseudoFiles, GatewayComesFromTheRoutingTable) {
  const std::string gw = TableAddress("192.0.2.1");
  const std::vector<std::string> usual = {Route("eth0", "000200C0", "00000000", "0001", "00FFFFFF"),
                                          Route("eth1", "00000000", gw.c_str(), "0003", "00000000")};
  struct Case {
    const char* name;
    std::vector<std::string> routes;
    const char* interface;
    const char* expected;
  };
  const Case cases[] = {
      {"default interface", usual, nullptr, "192.0.2.1"},
      {"interface of the default route", usual, "eth1", "192.0.2.1"},
      {"interface without a default route", usual, "eth0", nullptr},
      {"no default route", {usual[0]}, nullptr, nullptr},
      {"default route without a gateway", {Route("ppp0", "00000000", "00000000", "0001", "00000000")}, nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Routes(c.routes);
    E::OK();
    // Null answers appear as "(null)" through Str, so expected and actual compare as text in every
    // case.
    const char* answer = N::GetGateway(c.interface);
    EXPECT_EQ(Str(c.expected), Str(answer));
    if (c.expected == nullptr) {
      EXPECT_EQ(E::SOCK_ERROR_GENERAL, E::GetLastError().Error);
    }
  }

  // With the table gone, both the default lookup and a named lookup give null.
  Restart();
  fs::remove(root / "proc/net/route");
  EXPECT_EQ(nullptr, N::GetGateway(nullptr));
  EXPECT_EQ(nullptr, N::GetGateway("eth1"));
}

// Null, empty and the gateway already in use all return true. Any other address returns false with
// SOCK_CONFIGURE_ERROR and the ioctl context.
TEST_F(PseudoFiles, SetGatewayAcceptsOnlyTheGatewayInUse) {
  const std::string gw = TableAddress("192.0.2.1");
  Routes({Route("eth1", "00000000", gw.c_str(), "0003", "00000000")});
  struct Case {
    const char* gateway;
    bool expected;
  };
  const Case cases[] = {{nullptr, true}, {"", true}, {"192.0.2.1", true}, {"192.0.2.9", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.gateway));
    EXPECT_EQ(c.expected, N::SetGateway(c.gateway, "eth1"));
    if (!c.expected) {
      EXPECT_EQ(E::SOCK_CONFIGURE_ERROR, E::GetLastError().Error);
      EXPECT_STREQ("SetGateway: Error de ioctl", E::GetLastError().Context);
    }
  }
  // With no default route in the table and no interface named, SetGateway returns false even for
  // the address accepted above.
  Routes({Route("eth0", "000200C0", "00000000", "0001", "00FFFFFF")});
  Restart();
  EXPECT_FALSE(N::SetGateway("192.0.2.1", nullptr));
}

TEST_F(PseudoFiles, HardwareAddressFromTheARPTable) {
  Put(root / "proc/net/arp",
      "IP address       HW type     Flags       HW address            Mask     Device\n"
      "192.0.2.1        0x1         0x2         02:fc:00:00:00:05     *        eth0\n"
      "192.0.2.10       0x1         0x6         0a:0b:0c:0d:0e:0f     *        eth1\n"
      "192.0.2.7        0x1         0x0         00:00:00:00:00:00     *        eth0\n");
  struct Case {
    const char* address;
    const char* expected;
  };
  // Only an exact match on the first column counts. A prefix such as "192.0.2", the header word
  // "IP", an address absent from the table, and null all give null with SOCK_ERROR_GENERAL.
  const Case cases[] = {
      {"192.0.2.1", "02:fc:00:00:00:05"},
      {"192.0.2.10", "0a:0b:0c:0d:0e:0f"},
      {"192.0.2.7", nullptr},  // incomplete: no address known yet
      {"192.0.2.2", nullptr},
      {"192.0.2", nullptr},
      {"IP", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.address));
    E::OK();
    EXPECT_EQ(Str(c.expected), Str(N::GetMACFromIP(c.address)));
    if (c.expected == nullptr) {
      EXPECT_EQ(E::SOCK_ERROR_GENERAL, E::GetLastError().Error);
    }
  }
  EXPECT_EQ("02:fc:00:00:00:05", Str(N::GetMACFromIP(N::INADDR{0xC0000201})));

  // Without the ARP file the error is IO_OPEN_ERROR rather than SOCK_ERROR_GENERAL, which
  // separates a missing table from a missing entry.
  fs::remove(root / "proc/net/arp");
  EXPECT_EQ(nullptr, N::GetMACFromIP("192.0.2.1"));
  EXPECT_EQ(E::IO_OPEN_ERROR, E::GetLastError().Error);
}

// The one-argument form is expected to derive all three settings from the time it is given: 10
// seconds gives 5, 1 and 5, while 0, 1 and 3 seconds all give 1, 1 and 1. The three-argument form
// writes its values as given, each followed by a newline.
TEST_F(PseudoFiles, KeepAliveSettings) {
  struct Case {
    const char* name;
    std::function<bool()> call;
    const char* time;
    const char* interval;
    const char* probes;
  };
  const Case cases[] = {
      {"10 seconds", [] { return N::SetKeepAliveTime(10); }, "5\n", "1\n", "5\n"},
      {"1 second", [] { return N::SetKeepAliveTime(1); }, "1\n", "1\n", "1\n"},
      {"0 seconds", [] { return N::SetKeepAliveTime(0); }, "1\n", "1\n", "1\n"},
      {"3 seconds", [] { return N::SetKeepAliveTime(3); }, "1\n", "1\n", "1\n"},
      {"each one", [] { return N::SetKeepAliveTime(7200, 75, 9); }, "7200\n", "75\n", "9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The time file is seeded with a longer value, so a pass also shows that each write replaces
    // the old content instead of appending to it.
    Put(Settings() / "tcp_keepalive_time", "999999\n");
    EXPECT_TRUE(c.call());
    EXPECT_EQ(c.time, Read(Settings() / "tcp_keepalive_time"));
    EXPECT_EQ(c.interval, Read(Settings() / "tcp_keepalive_intvl"));
    EXPECT_EQ(c.probes, Read(Settings() / "tcp_keepalive_probes"));
  }
}

// The directory at tcp_keepalive_intvl makes the second write fail. The time setting has already
// been written, the probes file is never created, and the error context names the setting that
// failed.
TEST_F(PseudoFiles, KeepAliveStopsAtTheFirstSettingItCannotWrite) {
  fs::create_directory(Settings() / "tcp_keepalive_intvl");  // cannot be opened for writing
  E::OK();
  EXPECT_FALSE(N::SetKeepAliveTime(30, 5, 4));
  EXPECT_EQ(E::SOCK_CONFIGURE_ERROR, E::GetLastError().Error);
  EXPECT_NE(nullptr, std::strstr(E::GetLastError().Context, "tcp_keepalive_intvl"));
  EXPECT_EQ("30\n", Read(Settings() / "tcp_keepalive_time"));
  EXPECT_FALSE(fs::exists(Settings() / "tcp_keepalive_probes"));

  // A root that does not exist makes even the first write fail, and nothing creates the missing
  // folders.
  N::Detail::SetPseudoFileRoot((root / "missing").c_str());
  EXPECT_FALSE(N::SetKeepAliveTime(10));
  EXPECT_FALSE(fs::exists(root / "missing"));
}

// Queries of this machine's interfaces that change nothing and send nothing.
TEST(LocalInterfaces, LoopbackAddressAndMask) {
  EXPECT_EQ("127.0.0.1", Str(N::GetIP("lo")));
  EXPECT_EQ("255.0.0.0", Str(N::GetMask("lo")));
  // Already in place: true without any request.
  EXPECT_TRUE(N::SetIP("127.0.0.1", "lo"));
  EXPECT_TRUE(N::SetMask("255.0.0.0", "lo"));
  EXPECT_FALSE(N::UsingDHCP());
}

TEST(LocalInterfaces, FailingQueriesAnswerNull) {
  // Every case, including loopback's hardware address and a name four bytes longer than IFNAMSIZ,
  // must give null and set SOCK_ERROR_GENERAL.
  const std::string too_long(IFNAMSIZ + 4, 'x');
  struct Case {
    const char* name;
    std::function<const char*()> query;
  };
  const Case cases[] = {
      {"address of no interface", [] { return N::GetIP("nosuch0"); }},
      {"mask of no interface", [] { return N::GetMask("nosuch0"); }},
      {"hardware address of no interface", [] { return N::GetMAC(true, "nosuch0"); }},
      {"hardware address of loopback", [] { return N::GetMAC(true, "lo"); }},
      {"name too long", [&] { return N::GetIP(too_long.c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    E::OK();
    EXPECT_EQ(nullptr, c.query());
    EXPECT_EQ(E::SOCK_ERROR_GENERAL, E::GetLastError().Error);
  }
}

TEST(LocalInterfaces, HardwareAddressText) {
  // An Ethernet-like interface with a hardware address, as the system lists it.
  std::string name, address;
  std::error_code failed;
  // The error_code overload keeps a missing /sys/class/net from throwing; the loop then does
  // nothing and the test is skipped.
  for (const auto& entry : fs::directory_iterator("/sys/class/net", failed)) {
    std::string type = Read(entry.path() / "type"), text = Read(entry.path() / "address");
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    // After trailing whitespace is stripped, picks the first entry whose type file reads 1 and
    // whose address has 17 characters (six two-digit bytes joined by colons) and is not all zero.
    if (type == "1\n" && text.size() == 17 && text != "00:00:00:00:00:00") {
      name = entry.path().filename();
      address = text;
      break;
    }
  }
  if (name.empty()) GTEST_SKIP() << "this machine lists no Ethernet-like interface with a hardware address";
  // GetMAC is expected in uppercase whatever case the system file uses, so the reference is
  // uppercased before comparing.
  std::transform(address.begin(), address.end(), address.begin(), [](char c) { return std::toupper(c); });
  EXPECT_EQ(address, Str(N::GetMAC(true, name.c_str())));
  std::string bare = address;
  // The false form drops the colons, so "0A:0B:0C:0D:0E:0F" becomes "0A0B0C0D0E0F".
  bare.erase(std::remove(bare.begin(), bare.end(), ':'), bare.end());
  EXPECT_EQ(bare, Str(N::GetMAC(false, name.c_str())));

  // "localhost" stands for the default interface.
  N::DEFAULT_INTERFACE = name.c_str();
  EXPECT_EQ(address, Str(N::GetMACFromIP("localhost")));
  EXPECT_EQ(address, Str(N::GetMACFromIP("127.0.0.1")));
  // With loopback as the default interface, "localhost" is expected to give null.
  N::DEFAULT_INTERFACE = "lo";
  EXPECT_EQ(nullptr, N::GetMACFromIP("localhost"));
  // DEFAULT_INTERFACE points into name's buffer, so it is cleared before name goes out of scope.
  N::DEFAULT_INTERFACE = nullptr;
}

TEST(LocalInterfaces, DefaultTextsAreKeptAsGiven) {
  // The static arrays outlive the test. EXPECT_EQ on two char pointers compares addresses, so the
  // getters must return the very pointers passed in, not copies.
  static const char ip[] = "10.1.2.3", mask[] = "255.255.255.0";
  N::SetDefaultIP(ip);
  N::SetDefaultMask(mask);
  EXPECT_EQ(ip, N::GetDefaultIP());
  EXPECT_EQ(mask, N::GetDefaultMask());
  N::SetDefaultIP(nullptr);
  N::SetDefaultMask(nullptr);
  // Passing null clears the stored IP back to null.
  EXPECT_EQ(nullptr, N::GetDefaultIP());
}

TEST(LocalInterfaces, PingWithoutRawSocketsFails) {
  const int raw = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
  // Where raw ICMP sockets can be opened, this failure path cannot be shown, so the test leaves
  // pinging to the namespace test.
  if (raw >= 0) {
    ::close(raw);
    GTEST_SKIP() << "raw sockets are permitted here: pinging is tested in a private network below";
  }
  E::OK();
  EXPECT_FALSE(N::Ping("127.0.0.1"));
  EXPECT_EQ(E::SOCK_ERROR_GENERAL, E::GetLastError().Error);
}

// Changing settings and pinging need privileges; they run on a thread of their own inside a new,
// empty network namespace, so the machine's own interfaces are never touched and no packet can
// leave it. Without the privilege to create one the tests are skipped.
bool InPrivateNetwork(const std::function<void()>& body) {
  // The thread writes allowed, and it is read only after join, which orders the two. unshare moves
  // only the calling thread into the new namespace. An ASSERT inside body returns from body alone,
  // and its failure is still recorded.
  bool allowed = false;
  std::thread t([&] {
    if (::unshare(CLONE_NEWNET) != 0) return;
    allowed = true;
    body();
  });
  t.join();
  return allowed;
}

bool BringUp(const char* name) {
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  ifreq r{};
  // r is zeroed, so copying at most IFNAMSIZ-1 bytes leaves the name terminated.
  std::strncpy(r.ifr_name, name, IFNAMSIZ - 1);
  // Reads the current flags first so that only IFF_UP is added and the rest are written back
  // unchanged. A failed read skips the write.
  bool ok = ::ioctl(s, SIOCGIFFLAGS, &r) == 0;
  r.ifr_flags = static_cast<short>(r.ifr_flags | IFF_UP);
  ok = ok && ::ioctl(s, SIOCSIFFLAGS, &r) == 0;
  ::close(s);
  return ok;
}

const char* kNoNamespace = "creating a network namespace needs privileges this run does not have";

// Each step lists the address and mask expected after it, so a refused change is shown to leave
// both as they were.
TEST(PrivateNetwork, AddressChangesNeverLeaveTheInterfaceWithout) {
  const bool ran = InPrivateNetwork([] {
    // A fresh namespace: its loopback is down and has no address, which is reported as such.
    E::OK();
    // A null answer with SOCK_ERROR_GENERAL is how an interface without an address is reported. A
    // non-null answer stops the test before anything is changed.
    const char* before = N::GetIP("lo");
    ASSERT_EQ(nullptr, before) << "not a fresh network namespace; nothing is changed";
    EXPECT_EQ(E::SOCK_ERROR_GENERAL, E::GetLastError().Error);
    ASSERT_TRUE(BringUp("lo"));
    ASSERT_EQ("127.0.0.1", Str(N::GetIP("lo")));

    struct Step {
      const char* name;
      std::function<bool()> change;
      bool expected;
      const char* context;  // on failure
      const char* ip;
      const char* mask;
    };
    const Step steps[] = {
        {"new address", [] { return N::SetIP("127.0.0.2", "lo"); }, true, "", "127.0.0.2", "255.0.0.0"},
        {"address refused by the system", [] { return N::SetIP("224.0.0.1", "lo"); }, false, "SetIP: Error de ioctl",
         "127.0.0.2", "255.0.0.0"},
        {"no address at all", [] { return N::SetIP("127.0.0.300", "lo"); }, false, "SetIP: invalid address '127.0.0.300'",
         "127.0.0.2", "255.0.0.0"},
        {"new mask", [] { return N::SetMask("255.255.0.0", "lo"); }, true, "", "127.0.0.2", "255.255.0.0"},
        {"mask refused by the system", [] { return N::SetMask("255.0.255.0", "lo"); }, false,
         "SetMask: Error de ioctl", "127.0.0.2", "255.255.0.0"},
        {"broadcast", [] { return N::SetBcast("127.0.255.255", "lo"); }, true, "", "127.0.0.2", "255.255.0.0"},
        {"broadcast of no interface", [] { return N::SetBcast("127.0.255.255", "nosuch0"); }, false,
         "SetBCast: Error de ioctl", "127.0.0.2", "255.255.0.0"},
        {"back to the first address", [] { return N::SetIP("127.0.0.1", "lo"); }, true, "", "127.0.0.1",
         "255.0.0.0"},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      E::OK();
      EXPECT_EQ(step.expected, step.change());
      if (!step.expected) {
        EXPECT_EQ(E::SOCK_CONFIGURE_ERROR, E::GetLastError().Error);
        EXPECT_STREQ(step.context, E::GetLastError().Context);
      }
      EXPECT_EQ(step.ip, Str(N::GetIP("lo")));
      EXPECT_EQ(step.mask, Str(N::GetMask("lo")));
    }

    // Configure takes the interface, address and mask from the struct, and success is checked by
    // reading both back.
    N::NetworkParams params{"lo", "127.0.0.3", "255.255.255.0", ""};
    EXPECT_TRUE(N::Configure(&params));
    EXPECT_EQ("127.0.0.3", Str(N::GetIP("lo")));
    EXPECT_EQ("255.255.255.0", Str(N::GetMask("lo")));
    N::NetworkParams refused{"lo", "224.0.0.1", "255.0.0.0", ""};
    EXPECT_FALSE(N::Configure(&refused));  // stops at the address: the mask stays
    EXPECT_EQ("127.0.0.3", Str(N::GetIP("lo")));
    EXPECT_EQ("255.255.255.0", Str(N::GetMask("lo")));
  });
  if (!ran) GTEST_SKIP() << kNoNamespace;
}

// Computes a ones'-complement sum of big-endian 16-bit words, with an odd last byte padded by
// zero; carries are folded back in and the sum is inverted. For example, the header 00 00 00 00 12
// 34 00 01 sums to 0x1235 and gives 0xEDCA.
std::uint16_t Checksum(const unsigned char* data, unsigned size) {
  std::uint32_t sum = 0;
  for (unsigned i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
  if (size % 2 != 0) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
  while (sum >> 16 != 0) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// Plays the host answering one echo request to 127.0.0.1: first with replies that are not the
// answer to it (another identifier, another sequence, a request instead of a reply), then, when
// asked, with the right one.
void AnswerOnce(int raw, bool answer) {
  unsigned char in[512];
  pollfd p{raw, POLLIN, 0};
  for (;;) {
    // Waits up to 10 s for each packet. An interrupted poll is retried, and a timeout or error
    // ends the player without sending anything.
    const int ready = ::poll(&p, 1, 10000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 1) return;
    const ssize_t n = ::recv(raw, in, sizeof in, 0);
    // Packets shorter than 28 bytes cannot hold both an IP header and an ICMP header, so they are
    // skipped.
    if (n < 28) continue;
    // The low nibble of the first byte counts 32-bit words of IP header, so 0x45 gives 20 bytes.
    // The ICMP type follows, and 8 marks an echo request.
    const unsigned header = (in[0] & 0x0Fu) * 4;
    if (in[header] == 8) break;
  }
  const unsigned header = (in[0] & 0x0Fu) * 4;
  const unsigned char* request = in + header;
  // Identifier and sequence are read big-endian from bytes 4 to 7 of the ICMP header, so the
  // replies can echo or alter them.
  const std::uint16_t id = static_cast<std::uint16_t>(request[4] << 8 | request[5]);
  const std::uint16_t seq = static_cast<std::uint16_t>(request[6] << 8 | request[7]);
  struct Reply {
    std::uint8_t type;
    std::uint16_t id, seq;
  };
  // Each of the first three replies differs from the answer in one respect: the identifier's
  // lowest bit is flipped, the sequence is one higher, or the type is 8 instead of 0.
  std::vector<Reply> replies = {{0, static_cast<std::uint16_t>(id ^ 1), seq},
                                {0, id, static_cast<std::uint16_t>(seq + 1)},
                                {8, id, seq}};
  if (answer) replies.push_back({0, id, seq});
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (const Reply& r : replies) {
    // The 192 bytes are the 8-byte ICMP header followed by zero payload. The checksum field is
    // zero while summing, and the result is stored afterwards, high byte first.
    unsigned char out[192] = {r.type, 0, 0, 0, static_cast<unsigned char>(r.id >> 8), static_cast<unsigned char>(r.id),
                              static_cast<unsigned char>(r.seq >> 8), static_cast<unsigned char>(r.seq)};
    const std::uint16_t sum = Checksum(out, sizeof out);
    out[2] = static_cast<unsigned char>(sum >> 8);
    out[3] = static_cast<unsigned char>(sum);
    ::sendto(raw, out, sizeof out, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
}

const char* kEchoSetting = "/proc/sys/net/ipv4/icmp_echo_ignore_all";

TEST(PrivateNetwork, PingAcceptsOnlyTheReplyToItsOwnRequest) {
  // Recorded before the namespace exists, so the end of the test can check that the machine's own
  // value did not change.
  const std::string host_setting = Read(kEchoSetting);
  std::string skipped;
  const bool ran = InPrivateNetwork([&] {
    ASSERT_EQ(nullptr, N::GetIP("lo")) << "not a fresh network namespace";
    ASSERT_TRUE(BringUp("lo"));
    // A probe socket shows whether raw ICMP is allowed in the namespace. If it is not, the reason
    // is kept and reported as a skip once the thread has ended.
    const int probe = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (probe < 0) {
      skipped = "raw ICMP sockets are not permitted here";
      return;
    }
    ::close(probe);

    EXPECT_TRUE(N::Ping("127.0.0.1")) << E::GetLastError().Context;  // the system answers
    EXPECT_TRUE(N::Ping("localhost")) << E::GetLastError().Context;
    EXPECT_FALSE(N::Ping("no-such-host.invalid"));  // nothing can leave this namespace
    EXPECT_EQ(E::SOCK_ERROR_GENERAL, E::GetLastError().Error);

    // From here only the player below answers.
    { std::ofstream(kEchoSetting) << "1\n"; }
    // Confirms that the write took, so any reply from here on comes from AnswerOnce and not from
    // the kernel.
    ASSERT_EQ("1\n", Read(kEchoSetting));
    struct Case {
      const char* name;
      bool answer;
      bool expected;
    };
    const Case cases[] = {
        {"only replies to other requests", false, false},
        {"the right reply after the others", true, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The player's socket is opened before Ping runs, so it is already receiving when the
      // request is sent. The player thread is started from the namespaced thread and shares its
      // network.
      const int raw = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
      ASSERT_GE(raw, 0);
      std::thread player(AnswerOnce, raw, c.answer);
      E::OK();
      EXPECT_EQ(c.expected, N::Ping("127.0.0.1"));
      if (!c.expected) {
        // Without the right reply, all three wrong ones must be ignored, and Ping ends with
        // IO_TIMEOUT_ERROR.
        EXPECT_EQ(E::IO_TIMEOUT_ERROR, E::GetLastError().Error);
      }
      player.join();
      ::close(raw);
    }
  });
  // The setting belongs to the namespace: the machine's own stays as it was.
  const std::string after = Read(kEchoSetting);
  // If the machine's value did change, it is written back before the failure is reported.
  if (after != host_setting) std::ofstream(kEchoSetting) << host_setting;
  EXPECT_EQ(host_setting, after);
  // The skips come after the host check, so that check runs even when nothing else did.
  if (!ran) GTEST_SKIP() << kNoNamespace;
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
