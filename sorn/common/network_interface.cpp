#include <sorn/network_interface.h>

#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/system.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <net/route.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Sorn::Network {

namespace {

namespace E = Error;

constexpr unsigned MAX_ROOT = 1024;
constexpr unsigned MAX_PATH = MAX_ROOT + 64;
constexpr unsigned MAX_WORDS = 12;
constexpr unsigned PING_SIZE = 192;
constexpr unsigned PING_TIMEOUT = 4000;

struct Globals {
  char DefaultRoute[MAX_INTERFACE_NAME + 1] = {};  // cache of GetDefaultInterface
  char MAC[MAX_MAC] = {};
  char Mask[50] = {};
  char IP[50] = {};
  char Gateway[50] = {};
  char ARPMAC[MAX_MAC] = {};
  char Root[MAX_ROOT] = {};
  const char* DefaultIP = nullptr;
  const char* DefaultMask = nullptr;
  std::atomic<std::uint16_t> Sequence{0};
};

Globals& G() {
  static Globals g;
  return g;
}

const Debug::Debugger& Trace() {
  static const Debug::Debugger trace(Debug::IO, "Socket");
  return trace;
}

const char* SystemText(int e) { return std::strerror(e); }

// The path of a pseudo-file under the configured root.
const char* PseudoFile(char (&buffer)[MAX_PATH], const char* path) {
  const int n = std::snprintf(buffer, sizeof buffer, "%s%s", G().Root, path);
  if (n < 0 || static_cast<unsigned>(n) >= sizeof buffer) buffer[0] = '\0';  // opens nothing
  return buffer;
}

const char* Resolve(const char* name) {
  if (name != nullptr) return name;
  if (DEFAULT_INTERFACE == nullptr || DEFAULT_INTERFACE[0] == '\0') DEFAULT_INTERFACE = GetDefaultInterface();
  return DEFAULT_INTERFACE;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd; }
  bool ok() const { return fd >= 0; }

 private:
  int fd;
};

class Stream {
 public:
  explicit Stream(std::FILE* f) : f(f) {}
  ~Stream() {
    if (f != nullptr) std::fclose(f);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  std::FILE* get() const { return f; }

 private:
  std::FILE* f;
};

// A request record naming the interface. A name too long for the record is refused rather than
// cut, which could name another interface.
bool Request(ifreq& r, const char* name, E::ErrNo code, const char* operation) {
  std::memset(&r, 0, sizeof r);
  if (name == nullptr || std::strlen(name) >= sizeof r.ifr_name)
    return E::SetWithContext(code, "%s: invalid interface name '%s'", operation, name != nullptr ? name : "(null)");
  std::memcpy(r.ifr_name, name, std::strlen(name));
  return true;
}

void PutAddress(sockaddr& target, const in_addr& address) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr = address;
  std::memcpy(&target, &in, sizeof in);
}

in_addr GetAddress(const sockaddr& source) {
  sockaddr_in in{};
  std::memcpy(&in, &source, sizeof in);
  return in.sin_addr;
}

// Reads one interface address (SIOCGIFADDR, SIOCGIFNETMASK) into a buffer as text.
const char* QueryAddress(const char* name, unsigned long request, char* buffer, unsigned size,
                         const char* operation, bool report) {
  name = Resolve(name);
  Descriptor s(::socket(AF_INET, SOCK_DGRAM, 0));
  if (!s.ok()) {
    const int e = errno;
    if (report) std::perror(operation);
    E::SetWithContext(E::SOCK_ERROR_GENERAL, "%s: %s", operation, SystemText(e));
    return nullptr;
  }
  ifreq r;
  if (!Request(r, name, E::SOCK_ERROR_GENERAL, operation)) return nullptr;
  if (::ioctl(s.get(), request, &r) < 0) {
    const int e = errno;
    if (report) std::printf("Imposible obtener IP de '%s' error '%s'\n", name, SystemText(e));
    E::SetWithContext(E::SOCK_ERROR_GENERAL, "%s '%s': %s", operation, name, SystemText(e));
    return nullptr;
  }
  const in_addr address = GetAddress(request == SIOCGIFNETMASK ? r.ifr_netmask : r.ifr_addr);
  if (::inet_ntop(AF_INET, &address, buffer, size) == nullptr) return nullptr;
  return buffer;
}

// Splits a line into words at white space; returns how many (at most MAX_WORDS).
unsigned Split(char* line, char* (&words)[MAX_WORDS]) {
  unsigned n = 0;
  for (char* p = line; n < MAX_WORDS;) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (*p == '\0') break;
    words[n++] = p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
    if (*p == '\0') break;
    *p++ = '\0';
  }
  return n;
}

// Reads one line; a longer line than the buffer is read whole and cut.
bool ReadLine(std::FILE* f, char* line, unsigned size) {
  if (std::fgets(line, static_cast<int>(size), f) == nullptr) return false;
  if (std::strchr(line, '\n') == nullptr) {
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
    }
  }
  return true;
}

bool IsZeroHex(const char* word) {
  char* end = nullptr;
  return std::strtoul(word, &end, 16) == 0 && end != word && *end == '\0';
}

// Routing table columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
struct DefaultRoute {
  char Interface[MAX_INTERFACE_NAME + 1];
  INADDR Gateway;  // host byte order
  bool HasGateway;
};

// The first default route (destination and mask 0), of the named interface when one is given.
// False with the current error set when the table cannot be read or holds none.
bool FindDefaultRoute(const char* name, DefaultRoute& route) {
  char path[MAX_PATH];
  Stream f(std::fopen(PseudoFile(path, "/proc/net/route"), "r"));
  if (f.get() == nullptr) return E::SetWithContext(E::IO_OPEN_ERROR, "%s: %s", path, SystemText(errno));
  char line[512];
  while (ReadLine(f.get(), line, sizeof line)) {
    char* words[MAX_WORDS];
    const unsigned n = Split(line, words);
    if (n < 2 || std::strcmp(words[1], "00000000") != 0) continue;
    if (n >= 8 && !IsZeroHex(words[7])) continue;  // 0.0.0.0/1 and the like are no default route
    if (name != nullptr && std::strcmp(words[0], name) != 0) continue;
    std::snprintf(route.Interface, sizeof route.Interface, "%s", words[0]);
    route.HasGateway = false;
    route.Gateway = 0;
    if (n >= 4) {
      const unsigned long flags = std::strtoul(words[3], nullptr, 16);
      // The table prints the address's bytes as they lie in memory, in network order.
      const std::uint32_t stored = static_cast<std::uint32_t>(std::strtoul(words[2], nullptr, 16));
      route.HasGateway = (flags & RTF_GATEWAY) != 0 && stored != 0;
      route.Gateway = ntohl(stored);
    }
    return true;
  }
  if (name != nullptr) return E::SetWithContext(E::SOCK_ERROR_GENERAL, "No default route through '%s' in %s", name, path);
  return E::SetWithContext(E::SOCK_ERROR_GENERAL, "No default route in %s", path);
}

// A change request (SIOCSIFADDR, SIOCSIFNETMASK, SIOCSIFBRDADDR) of one address.
struct Change {
  const char* Operation;  // perror text
  const char* Opening;    // context when no socket can be created
  const char* Failing;    // context when the request fails
  unsigned long Request;
};

constexpr Change IP_CHANGE{"SetIP", "SetIP: Error de apertura", "SetIP: Error de ioctl", SIOCSIFADDR};
constexpr Change MASK_CHANGE{"SetMask", "SetMask: Error de apertura", "SetMask: Error de ioctl", SIOCSIFNETMASK};
constexpr Change BCAST_CHANGE{"SetBcast", "SetBCast: Error de apertura", "SetBCast: Error de ioctl", SIOCSIFBRDADDR};

bool Parse(const Change& c, const char* text, in_addr& address) {
  if (text == nullptr || ::inet_pton(AF_INET, text, &address) != 1)
    return E::SetWithContext(E::SOCK_CONFIGURE_ERROR, "%s: invalid address '%s'", c.Operation,
                             text != nullptr ? text : "(null)");
  return true;
}

bool OpenForChange(const Change& c, Descriptor& s) {
  if (s.ok()) return true;
  std::perror(c.Operation);
  return E::SetWithContext(E::SOCK_CONFIGURE_ERROR, "%s", c.Opening);
}

bool Issue(const Change& c, int fd, const char* name, const in_addr& address) {
  ifreq r;
  if (!Request(r, name, E::SOCK_CONFIGURE_ERROR, c.Operation)) return false;
  PutAddress(c.Request == SIOCSIFNETMASK ? r.ifr_netmask : c.Request == SIOCSIFBRDADDR ? r.ifr_broadaddr : r.ifr_addr,
             address);
  return ::ioctl(fd, c.Request, &r) == 0;
}

bool SetAddress(const Change& c, const char* text, const char* name) {
  in_addr address{};
  if (!Parse(c, text, address)) return false;
  Descriptor s(::socket(AF_INET, SOCK_DGRAM, 0));
  if (!OpenForChange(c, s)) return false;
  if (!Issue(c, s.get(), name, address)) return E::SetWithContext(E::SOCK_CONFIGURE_ERROR, "%s", c.Failing);
  return true;
}

std::uint16_t Checksum(const unsigned char* data, unsigned size) {
  std::uint32_t sum = 0;
  for (unsigned i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
  if (size % 2 != 0) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
  while (sum >> 16 != 0) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

int IcmpProtocol() {
  protoent entry{};
  protoent* found = nullptr;
  char buffer[1024];
  if (::getprotobyname_r("icmp", &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
    return found->p_proto;
  return IPPROTO_ICMP;
}

// Waits for the echo reply that answers our request: from the host, with our identifier and
// sequence. Other ICMP traffic (the raw socket sees all of it) is skipped; the time-out counts
// from the request, so a stream of foreign packets cannot prolong the wait.
bool AwaitReply(int fd, in_addr host, std::uint16_t identifier, std::uint16_t sequence) {
  const System::TimeMark start = System::MarkTime();
  for (;;) {
    const std::uint32_t elapsed = System::ElapsedMilliSecs(start);
    if (elapsed >= PING_TIMEOUT) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(PING_TIMEOUT - elapsed));
    if (ready == 0) break;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return E::SetWithContext(E::SOCK_SELECT_ERROR, "Ping: %s", SystemText(errno));
    }
    unsigned char in[60 + PING_SIZE + 64];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n = ::recvfrom(fd, in, sizeof in, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0) {
      if (errno != EINTR) Trace().Print("Error recvfrom()");
      continue;
    }
    if (n < 20) continue;  // shorter than an IP header
    const unsigned header = (in[0] & 0x0Fu) * 4;
    if (static_cast<std::size_t>(n) < header + 8) continue;
    const unsigned char* icmp = in + header;
    const std::uint16_t id = static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
    const std::uint16_t seq = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
    if (icmp[0] == 0 && icmp[1] == 0 && id == identifier && seq == sequence &&
        from.sin_addr.s_addr == host.s_addr)
      return true;
  }
  Trace().Print("Timeout");
  return E::SetWithContext(E::IO_TIMEOUT_ERROR, "Ping");
}

}  // namespace

const char* GetIP(const char* name) {
  return QueryAddress(name, SIOCGIFADDR, G().IP, sizeof G().IP, "GetIP", true);
}

const char* GetMask(const char* name) {
  return QueryAddress(name, SIOCGIFNETMASK, G().Mask, sizeof G().Mask, "GetMask", false);
}

const char* GetMAC(bool separators, const char* name) {
  name = Resolve(name);
  Descriptor s(::socket(AF_INET, SOCK_DGRAM, 0));
  if (!s.ok()) {
    const int e = errno;
    std::perror("socket");
    E::SetWithContext(E::SOCK_ERROR_GENERAL, "GetMAC: %s", SystemText(e));
    return nullptr;
  }
  ifreq r;
  if (!Request(r, name, E::SOCK_ERROR_GENERAL, "GetMAC")) return nullptr;
  if (::ioctl(s.get(), SIOCGIFFLAGS, &r) < 0) {
    E::SetWithContext(E::SOCK_ERROR_GENERAL, "GetMAC '%s': %s", name, SystemText(errno));
    return nullptr;
  }
  if ((r.ifr_flags & IFF_LOOPBACK) != 0) {
    E::SetWithContext(E::SOCK_ERROR_GENERAL, "GetMAC: '%s' is a loopback interface", name);
    return nullptr;
  }
  if (::ioctl(s.get(), SIOCGIFHWADDR, &r) < 0) {
    E::SetWithContext(E::SOCK_ERROR_GENERAL, "GetMAC '%s': %s", name, SystemText(errno));
    return nullptr;
  }
  unsigned char mac[N_MAC];
  std::memcpy(mac, r.ifr_hwaddr.sa_data, N_MAC);
  static constexpr unsigned char none[N_MAC] = {};
  if (std::memcmp(mac, none, N_MAC) == 0) {  // a tunnel and the like: no hardware address
    E::SetWithContext(E::SOCK_ERROR_GENERAL, "GetMAC: '%s' has no hardware address", name);
    return nullptr;
  }
  char* out = G().MAC;
  unsigned at = 0;
  for (unsigned i = 0; i < N_MAC; ++i) {
    at += static_cast<unsigned>(std::snprintf(out + at, MAX_MAC - at, "%02X", mac[i]));
    if (separators && i + 1 < N_MAC) out[at++] = ':';
  }
  out[at] = '\0';
  return out;
}

const char* GetGateway(const char* name) {
  DefaultRoute route{};
  if (!FindDefaultRoute(Resolve(name), route)) return nullptr;
  if (!route.HasGateway) {
    E::SetWithContext(E::SOCK_ERROR_GENERAL, "The default route through '%s' has no gateway", route.Interface);
    return nullptr;
  }
  const in_addr address{htonl(route.Gateway)};
  return ::inet_ntop(AF_INET, &address, G().Gateway, sizeof G().Gateway);
}

bool SetIP(const char* address, const char* name) {
  name = Resolve(name);
  in_addr wanted{};
  if (!Parse(IP_CHANGE, address, wanted)) return false;
  Descriptor s(::socket(AF_INET, SOCK_DGRAM, 0));
  if (!OpenForChange(IP_CHANGE, s)) return false;
  ifreq old;
  if (!Request(old, name, E::SOCK_CONFIGURE_ERROR, "SetIP")) return false;
  const bool had = ::ioctl(s.get(), SIOCGIFADDR, &old) == 0;
  if (had && GetAddress(old.ifr_addr).s_addr == wanted.s_addr) return true;
  ifreq oldMask = old;
  const bool hadMask = had && ::ioctl(s.get(), SIOCGIFNETMASK, &oldMask) == 0;

  // The new address replaces the old one in a single request: the interface is never left
  // without an address in between, and a refused change leaves the old one in place.
  if (Issue(IP_CHANGE, s.get(), name, wanted)) return true;
  const int e = errno;
  std::printf("Imposible fijar IP de '%s' - '%s' error '%s'\n", name, address, SystemText(e));
  if (had) {
    ifreq now;
    Request(now, name, E::SOCK_CONFIGURE_ERROR, "SetIP");
    if (::ioctl(s.get(), SIOCGIFADDR, &now) < 0 && Issue(IP_CHANGE, s.get(), name, GetAddress(old.ifr_addr)) &&
        hadMask)
      Issue(MASK_CHANGE, s.get(), name, GetAddress(oldMask.ifr_netmask));
  }
  return E::SetWithContext(E::SOCK_CONFIGURE_ERROR, "SetIP: Error de ioctl");
}

bool SetMask(const char* mask, const char* name) {
  name = Resolve(name);
  const char* current = mask != nullptr ? GetMask(name) : nullptr;
  if (current != nullptr && std::strcmp(current, mask) == 0) return true;
  return SetAddress(MASK_CHANGE, mask, name);
}

bool SetBcast(const char* broadcast, const char* name) { return SetAddress(BCAST_CHANGE, broadcast, Resolve(name)); }

bool SetGateway(const char* gateway, const char* name) {
  if (gateway == nullptr || gateway[0] == '\0') return true;
  const char* current = GetGateway(name);
  if (current != nullptr && std::strcmp(current, gateway) == 0) return true;
  return E::SetWithContext(E::SOCK_CONFIGURE_ERROR, "SetGateway: Error de ioctl");
}

bool Configure(const NetworkParams* params) {
  if (params == nullptr) return E::SetWithContext(E::SOCK_CONFIGURE_ERROR, "Configure: no parameters");
  const char* name = params->Interface[0] != '\0' ? params->Interface : nullptr;
  return SetIP(params->IP, name) && SetMask(params->Mask, name) && SetGateway(params->Gateway, name);
}

bool UsingDHCP() { return false; }

void SetDefaultIP(const char* text) { G().DefaultIP = text; }
void SetDefaultMask(const char* text) { G().DefaultMask = text; }
const char* GetDefaultIP() { return G().DefaultIP; }
const char* GetDefaultMask() { return G().DefaultMask; }

bool SetKeepAliveTime(unsigned time, unsigned interval, unsigned probes) {
  static constexpr const char* names[] = {"tcp_keepalive_time", "tcp_keepalive_intvl", "tcp_keepalive_probes"};
  const unsigned values[] = {time, interval, probes};
  for (unsigned i = 0; i < 3; ++i) {
    char setting[64];
    std::snprintf(setting, sizeof setting, "/proc/sys/net/ipv4/%s", names[i]);
    char path[MAX_PATH];
    PseudoFile(path, setting);
    Descriptor f(::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644));
    if (!f.ok()) return E::SetWithContext(E::SOCK_CONFIGURE_ERROR, "%s: %s", path, SystemText(errno));
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%u\n", values[i]);
    // The kernel checks the value when it is written.
    if (::write(f.get(), text, static_cast<std::size_t>(n)) != n)
      return E::SetWithContext(E::SOCK_CONFIGURE_ERROR, "%s: %s", path, SystemText(errno));
  }
  return true;
}

bool SetKeepAliveTime(unsigned seconds) {
  const unsigned half = seconds < 2 ? 1 : seconds / 2;
  return SetKeepAliveTime(half, 1, half);
}

bool Ping(const char* host) {
  Trace().Print("Ping a %s", host != nullptr ? host : "(null)");
  Descriptor s(::socket(AF_INET, SOCK_RAW, IcmpProtocol()));
  const int e = errno;
  // Whatever raised privilege opened the raw socket is not kept beyond it. Only a raised one is
  // dropped: the change reaches every thread of the process and interrupts their waits.
  if (::geteuid() != ::getuid() && ::setuid(::getuid()) != 0) return E::SetWithContext(E::SOCK_ERROR_GENERAL, "Ping: setuid: %s", SystemText(errno));
  if (!s.ok()) {
    Trace().Print("Error abriendo socket crudo");
    return E::SetWithContext(E::SOCK_ERROR_GENERAL, "Ping: %s", SystemText(e));
  }

  hostent entry{};
  hostent* found = nullptr;
  int failure = 0;
  char work[8192];
  if (host == nullptr || ::gethostbyname_r(host, &entry, work, sizeof work, &found, &failure) != 0 ||
      found == nullptr || found->h_addrtype != AF_INET || found->h_addr_list[0] == nullptr) {
    const char* text = host == nullptr ? "no host" : found == nullptr ? ::hstrerror(failure) : "no IPv4 address";
    Trace().Print("Error resolving %s: %s", host != nullptr ? host : "(null)", text);
    return E::SetWithContext(E::SOCK_ERROR_GENERAL, "%s", text);
  }
  Trace().Print("Pinging %s", found->h_name);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  std::memcpy(&to.sin_addr, found->h_addr_list[0], sizeof to.sin_addr);

  const std::uint16_t identifier = static_cast<std::uint16_t>(::getpid());
  const std::uint16_t sequence = ++G().Sequence;
  unsigned char request[PING_SIZE] = {8, 0, 0, 0, static_cast<unsigned char>(identifier >> 8),
                                      static_cast<unsigned char>(identifier), static_cast<unsigned char>(sequence >> 8),
                                      static_cast<unsigned char>(sequence)};
  const std::uint16_t sum = Checksum(request, sizeof request);
  request[2] = static_cast<unsigned char>(sum >> 8);
  request[3] = static_cast<unsigned char>(sum);
  if (::sendto(s.get(), request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) !=
      static_cast<ssize_t>(sizeof request)) {
    const int failed = errno;
    Trace().Print("Error sendto()");
    return E::SetWithContext(E::SOCK_ERROR_GENERAL, "Ping: sendto: %s", SystemText(failed));
  }
  if (!AwaitReply(s.get(), to.sin_addr, identifier, sequence)) return false;
  Trace().Print("Ping %s OK", host);
  return true;
}

const char* GetMACFromIP(const char* address) {
  if (address == nullptr) {
    E::SetWithContext(E::SOCK_ERROR_GENERAL, "GetMACFromIP: no address");
    return nullptr;
  }
  if (std::strcmp(address, "127.0.0.1") == 0 || std::strcmp(address, "localhost") == 0)
    return GetMAC(true, DEFAULT_INTERFACE);
  char path[MAX_PATH];
  Stream f(std::fopen(PseudoFile(path, "/proc/net/arp"), "r"));
  if (f.get() == nullptr) {
    E::SetWithContext(E::IO_OPEN_ERROR, "%s: %s", path, SystemText(errno));
    return nullptr;
  }
  // Columns: IP address, HW type, Flags, HW address, Mask, Device.
  char line[256];
  while (ReadLine(f.get(), line, sizeof line)) {
    char* words[MAX_WORDS];
    if (Split(line, words) < 4 || std::strcmp(words[0], address) != 0) continue;
    // An incomplete entry holds no address yet, only zeros.
    if ((std::strtoul(words[2], nullptr, 16) & ATF_COM) == 0) continue;
    std::snprintf(G().ARPMAC, sizeof G().ARPMAC, "%s", words[3]);
    return G().ARPMAC;
  }
  E::SetWithContext(E::SOCK_ERROR_GENERAL, "GetMACFromIP: %s is not in %s", address, path);
  return nullptr;
}

const char* GetMACFromIP(INADDR address) {
  const in_addr in{htonl(address)};
  char text[INET_ADDRSTRLEN];
  if (::inet_ntop(AF_INET, &in, text, sizeof text) == nullptr) return nullptr;
  return GetMACFromIP(text);
}

namespace Detail {

void SetPseudoFileRoot(const char* root) {
  std::snprintf(G().Root, sizeof G().Root, "%s", root != nullptr ? root : "");
  G().DefaultRoute[0] = '\0';
}

}  // namespace Detail

}  // namespace Sorn::Network

const char* GetDefaultInterface() {
  using namespace Sorn::Network;
  char* cache = G().DefaultRoute;
  if (cache[0] != '\0') return cache;
  DefaultRoute route{};
  if (FindDefaultRoute(nullptr, route)) std::snprintf(cache, MAX_INTERFACE_NAME + 1, "%s", route.Interface);
  return cache;
}
