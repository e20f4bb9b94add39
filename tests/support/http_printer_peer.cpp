/*
 * Scripts a loopback HTTP server that a client under test talks to. The constructor listens, then
 * starts a thread that runs the script one exchange per accepted connection. Each exchange reads
 * exactly the expected request and compares it, then answers whole, in drips after a pause, or in
 * timed bursts, and waits for the client to close. Failures keep the first reason, and requests
 * seen are recorded under Lock. Finish waits for the script, stops the thread and reports the
 * verdict, while Describe and Requests read the shared state.
 */
#include "support/http_printer_peer.h"

#include "support/socket_io.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace TestSupport {

namespace {

// Ends the process on a setup failure, printing the system's last error text with it.
[[noreturn]] void Fatal(const char* what) {
  std::fprintf(stderr, "http printer peer: %s: %s\n", what, Io::LastErrorText().c_str());
  std::abort();
}

// Bounds each readiness wait, so the Stop flag is checked at least every 50 ms.
constexpr int POLL_SLICE = 50;
// A wait with no bound of its own: Finish, or the peer's end, stops it.
constexpr unsigned UNTIL_STOPPED = 0xFFFFFFFFu;

// Reads until the client closes its end (true) or ms pass or stop is raised (false); whatever
// arrives meanwhile goes to extra.
bool WaitForClose(Channel& c, unsigned ms, const std::atomic<bool>& stop, std::string& extra) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (auto now = std::chrono::steady_clock::now(); !stop.load() && now < deadline;
       now = std::chrono::steady_clock::now()) {
    // The +1 keeps a remainder under one millisecond from giving a zero wait: 0.4 ms left counts
    // as 0, so the code waits 1 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    const int ready = Io::WaitReadable(c.Descriptor(), left < POLL_SLICE ? static_cast<int>(left) : POLL_SLICE);
    if (ready < 0 && !Io::Interrupted()) return false;
    // A time-out or an interrupted wait goes back to recheck the deadline and stop.
    if (ready <= 0) continue;
    char buffer[4096];
    const long n = Io::Read(c.Descriptor(), buffer, sizeof buffer);
    if (n == 0) return true;
    // A read error counts as a close only when the connection was reset.
    if (n < 0) return Io::ResetByPeer();
    extra.append(buffer, static_cast<std::size_t>(n));
  }
  return false;
}

}  // namespace

HttpExchange Exchange(std::string request, std::string response) {
  HttpExchange e;
  e.Request = std::move(request);
  e.Response = std::move(response);
  return e;
}

// Hold leaves the write side open after the response, so the client has to end the exchange
// through its own time-out.
HttpExchange Stall(std::string request, std::string response) {
  HttpExchange e = Exchange(std::move(request), std::move(response));
  e.Hold = true;
  return e;
}

HttpExchange Drip(std::string request, std::string response, std::size_t from, unsigned ms, std::size_t bytes,
                  unsigned pause) {
  HttpExchange e = Exchange(std::move(request), std::move(response));
  e.DripFrom = from;
  e.DripMs = ms;
  e.DripBytes = bytes;
  e.PauseMs = pause;
  return e;
}

HttpExchange Bursts(std::string request, std::string response, std::vector<Burst> bursts) {
  HttpExchange e = Exchange(std::move(request), std::move(response));
  e.Bursts = std::move(bursts);
  return e;
}

HttpExchange Probe() {
  HttpExchange e;
  e.What = HttpExchange::PROBE;
  return e;
}

std::string HttpRequest(const std::string& format, const std::string& host, const std::string& body,
                        const std::string& credentials) {
  // Lines end with a bare line feed, and a blank line separates the headers from the body.
  // Authorization appears only when credentials are given, and Content-Length is the body's size.
  std::string r = "POST /fiscal." + format + " HTTP/1.1\n";
  if (!credentials.empty()) r += "Authorization: Basic " + credentials + "\n";
  r += "User-Agent: VEXA HTTP Client\n";
  r += "Host: " + host + "\n";
  r += "Accept: */*\n";
  // Only the format "xml" gets text/xml; any other format gets application/json.
  r += "Content-Type: " + std::string(format == "xml" ? "text/xml" : "application/json") + "\n";
  r += "Content-Length: " + std::to_string(body.size()) + "\n\n";
  return r + body;
}

std::string HttpResponse(const std::string& body, const std::string& contentType, const std::string& status,
                         const std::string& lineEnd) {
  // status is the whole status line; the response asks for the connection to close.
  return status + lineEnd + "Content-Type: " + contentType + lineEnd + "Content-Length: " +
         std::to_string(body.size()) + lineEnd + "Connection: close" + lineEnd + lineEnd + body;
}

std::string ChunkedBody(const std::vector<std::string>& pieces, const std::string& lineEnd) {
  std::string r;
  char size[20];
  for (const std::string& piece : pieces) {
    // Each chunk's size is lowercase hex, so a 26-byte piece is headed "1a". The body ends with a
    // zero-size chunk and an empty line.
    std::snprintf(size, sizeof size, "%zx", piece.size());
    r += size + lineEnd + piece + lineEnd;
  }
  return r + "0" + lineEnd + lineEnd;
}

std::string ChunkedResponse(const std::vector<std::string>& pieces, const std::string& contentType,
                            const std::string& lineEnd) {
  return "HTTP/1.1 200 OK" + lineEnd + "Content-Type: " + contentType + lineEnd + "Transfer-Encoding: chunked" +
         lineEnd + lineEnd + ChunkedBody(pieces, lineEnd);
}

// ---------------------------------------------------------------------------------------------

HttpPrinterPeer::HttpPrinterPeer(std::vector<HttpExchange> script) : Script(std::move(script)) {
  // Listening happens before the thread starts, so the port is already bound when the constructor
  // returns.
  Listen();
  Runner = std::thread([this] { RunScript(); });
}

HttpPrinterPeer::~HttpPrinterPeer() {
  // Raising Stop makes every wait in the thread end within one poll slice before the join.
  Stop = true;
  if (Runner.joinable()) Runner.join();
  Io::Close(Listener);
}

void HttpPrinterPeer::Listen() {
  Listener = Io::ListenLoopback(ListenPort, 64);
  if (Listener < 0) Fatal("listen");
}

// A connection within ms; -1 when none came or stop was raised.
int HttpPrinterPeer::AcceptOne(unsigned ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!Stop.load() && std::chrono::steady_clock::now() < deadline) {
    const int ready = Io::WaitReadable(Listener, POLL_SLICE);
    if (ready < 0 && !Io::Interrupted()) return -1;
    if (ready <= 0) continue;
    const int fd = Io::Accept(Listener);
    if (fd < 0) continue;
    return fd;
  }
  return -1;
}

void HttpPrinterPeer::Fail(const std::string& why) {
  std::lock_guard<std::mutex> hold(Lock);
  // Only the first failure's text is kept; later calls only keep Passed false.
  if (Passed) Failure = why;
  Passed = false;
}

void HttpPrinterPeer::Record(const std::string& request) {
  std::lock_guard<std::mutex> hold(Lock);
  Seen.push_back(request);
}

void HttpPrinterPeer::RunScript() {
  for (std::size_t i = 0; i < Script.size() && !Stop.load(); ++i) {
    const HttpExchange& e = Script[i];
    const std::string step = "exchange " + std::to_string(i + 1) + ": ";
    // Each exchange expects a new connection within EXPECT_WAIT.
    const int fd = AcceptOne(EXPECT_WAIT);
    if (fd < 0) {
      Fail(step + "no connection");
      break;
    }
    Channel c(fd);
    std::string extra;
    if (e.What == HttpExchange::PROBE) {
      if (!WaitForClose(c, EXPECT_WAIT, Stop, extra)) Fail(step + "the trial connection was not closed");
    } else {
      // Reads exactly as many bytes as the expected request, so anything sent after it is left for
      // the close watch to report.
      const std::string got = c.ReadExactly(e.Request.size(), EXPECT_WAIT, &Stop);
      Record(got);
      if (got != e.Request) {
        std::size_t at = 0;
        while (at < got.size() && at < e.Request.size() && got[at] == e.Request[at]) ++at;
        // at is the first differing byte; when one text is a prefix of the other, it is the
        // shorter length.
        Fail(step + "request differs at byte " + std::to_string(at) + "\n  expected: " + Visible(e.Request) +
             "\n  received: " + Visible(got));
        break;
      }
      // closed becomes true when the client closed, or a write failed, while the response was
      // going out.
      bool closed = false;
      if (!e.Bursts.empty())
        closed = BurstResponse(c, e, extra);
      else if (e.DripMs == 0 && e.PauseMs == 0)
        c.WriteAll(e.Response);
      else
        closed = DripResponse(c, e, extra);
      // Every command ends with the client closing its connection, once it has read a response that
      // a loaded machine may take long to read, or waited out its time-out after a stall: the test's
      // command bounds that, and Finish the wait.
      if (!closed && !e.Hold) Io::ShutdownWrite(fd);
      if (!closed && !WaitForClose(c, UNTIL_STOPPED, Stop, extra)) Fail(step + "the client did not close the connection");
    }
    // Bytes read while waiting for the close were never expected, so they fail the step.
    if (!extra.empty()) Fail(step + "bytes beyond the request: " + Visible(extra));
  }
  // Done is set and notified under Lock, so Finish's predicate cannot miss it.
  std::lock_guard<std::mutex> hold(Lock);
  Done = true;
  Ended.notify_all();
}

bool HttpPrinterPeer::DripResponse(Channel& c, const HttpExchange& e, std::string& extra) {
  // Each pause is also the watch for the client's close.
  if (WaitForClose(c, e.PauseMs, Stop, extra)) return true;
  // With DripMs 0 the whole response goes out after the pause. For a 100-byte response with
  // DripFrom 40 and DripBytes 10, 40 bytes go at once, then six pieces of 10, each after DripMs.
  const std::size_t from = e.DripMs == 0 || e.DripFrom > e.Response.size() ? e.Response.size() : e.DripFrom;
  // A failed write is taken as the client having gone.
  if (!c.WriteAll(e.Response.substr(0, from))) return true;
  for (std::size_t at = from; at < e.Response.size() && !Stop.load(); at += e.DripBytes) {
    if (WaitForClose(c, e.DripMs, Stop, extra) || !c.WriteAll(e.Response.substr(at, e.DripBytes))) return true;
  }
  return false;
}

bool HttpPrinterPeer::BurstResponse(Channel& c, const HttpExchange& e, std::string& extra) {
  // Each time counts from the first burst, so that a late write does not make the later ones late.
  const auto start = std::chrono::steady_clock::now();
  std::size_t at = 0;
  for (std::size_t i = 0; i < e.Bursts.size() && at < e.Response.size() && !Stop.load(); ++i) {
    const auto left = start + std::chrono::milliseconds(e.Bursts[i].AtMs) - std::chrono::steady_clock::now();
    // Rounding up means a burst is never sent before its time.
    const long long ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    if (ms > 0 && WaitForClose(c, static_cast<unsigned>(ms), Stop, extra)) return true;
    // The last burst carries all the rest, whatever its Bytes says.
    const std::string piece = e.Response.substr(at, i + 1 == e.Bursts.size() ? std::string::npos : e.Bursts[i].Bytes);
    if (!c.WriteAll(piece)) return true;
    at += piece.size();
  }
  return false;
}

bool HttpPrinterPeer::Finish(unsigned ms) {
  // Only the first call waits and joins; later calls return the stored verdict.
  if (!Finished) {
    bool ended;
    {
      std::unique_lock<std::mutex> hold(Lock);
      ended = Ended.wait_for(hold, std::chrono::milliseconds(ms), [this] { return Done; });
    }
    // Stop is raised and the thread joined even when the script ended, so Passed is read with no
    // thread still running.
    Stop = true;
    if (Runner.joinable()) Runner.join();
    // The script's own reason, when it had one as it stopped, comes first.
    if (!ended) Fail("the script did not end in time");
    Finished = true;
  }
  std::lock_guard<std::mutex> hold(Lock);
  return Passed;
}

std::string HttpPrinterPeer::Describe() const {
  std::lock_guard<std::mutex> hold(Lock);
  // The first failure, or a pass, followed by every recorded request in visible form.
  std::string out = Failure.empty() ? "script passed" : Failure;
  for (std::size_t i = 0; i < Seen.size(); ++i)
    out += "\n  request " + std::to_string(i + 1) + ": " + Visible(Seen[i]);
  return out;
}

std::vector<std::string> HttpPrinterPeer::Requests() const {
  std::lock_guard<std::mutex> hold(Lock);
  return Seen;
}

}  // namespace TestSupport
