// A scripted printer for the HTTP protocol: a listener on loopback that takes one connection per
// exchange, checks the request it reads byte for byte and sends a scripted response. It runs on a
// thread of its own; the test drives the protocol on its own thread, then calls Finish() and checks
// what the peer saw and what the protocol returned.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/printer_peer.h"

namespace TestSupport {

// A piece of a response: Bytes of it, AtMs after the first piece went.
struct Burst {
  unsigned AtMs;
  std::size_t Bytes;
};

// One connection of the printer.
struct HttpExchange {
  enum Kind { REQUEST, PROBE };
  Kind What = REQUEST;
  std::string Request;   // REQUEST: the bytes the client must write, byte for byte
  std::string Response;  // written once the request has matched
  // After the response, keep the connection open (silent) until the client closes it.
  bool Hold = false;
  // DripMs > 0: the response's bytes from DripFrom on go DripBytes at a time, DripMs apart (the
  // first piece too), until they are all written or the client closes.
  std::size_t DripFrom = 0;
  unsigned DripMs = 0;
  std::size_t DripBytes = 1;
  // A pause before the response, while the client keeps the connection.
  unsigned PauseMs = 0;
  // Not empty: the response goes in these pieces instead (the last one takes the rest), until it
  // is all written or the client closes.
  std::vector<Burst> Bursts;
};

// The request must match; the response follows and the connection is closed.
HttpExchange Exchange(std::string request, std::string response);
// Like Exchange, but after the (partial) response the connection stays open and silent.
HttpExchange Stall(std::string request, std::string response);
// Like Exchange, but the response from byte from on is written bytes at a time, every ms
// milliseconds, after a pause of pause milliseconds.
HttpExchange Drip(std::string request, std::string response, std::size_t from, unsigned ms, std::size_t bytes = 1,
                  unsigned pause = 0);
// Like Exchange, but the response goes in bursts, each at its time from the first.
HttpExchange Bursts(std::string request, std::string response, std::vector<Burst> bursts);
// A connection opened and closed by the client without a byte (the trial connection).
HttpExchange Probe();

// The request the protocol writes for a body: LF line ends, no Authorization unless given.
// format: "json" or "xml".
std::string HttpRequest(const std::string& format, const std::string& host, const std::string& body,
                        const std::string& credentials = "");
// A response with Content-Length; lineEnd "\r\n" as servers write, or "\n".
std::string HttpResponse(const std::string& body, const std::string& contentType = "application/json",
                         const std::string& status = "HTTP/1.1 200 OK", const std::string& lineEnd = "\r\n");
// A body in the chunked transfer coding: one chunk per piece (sizes in lower-case hexadecimal),
// then the last chunk and the empty line; lineEnd throughout.
std::string ChunkedBody(const std::vector<std::string>& pieces, const std::string& lineEnd = "\r\n");
// A response with such a body.
std::string ChunkedResponse(const std::vector<std::string>& pieces, const std::string& contentType = "application/json",
                            const std::string& lineEnd = "\r\n");

class HttpPrinterPeer {
 public:
  // Serves the exchanges in order, one connection each, then stops.
  explicit HttpPrinterPeer(std::vector<HttpExchange> script);
  ~HttpPrinterPeer();
  HttpPrinterPeer(const HttpPrinterPeer&) = delete;
  HttpPrinterPeer& operator=(const HttpPrinterPeer&) = delete;

  std::uint16_t Port() const { return ListenPort; }
  // Waits up to ms for the script to end (then stops it). True when every exchange matched and
  // the client wrote nothing beyond the expected requests.
  bool Finish(unsigned ms = 2 * EXPECT_WAIT);
  // The first failure and every request read, for assertion messages.
  std::string Describe() const;
  // The requests read, in order.
  std::vector<std::string> Requests() const;

 private:
  void Listen();
  int AcceptOne(unsigned ms);
  void RunScript();
  void Fail(const std::string& why);
  void Record(const std::string& request);
  // Writes a paused or dripping response; true when the client closed meanwhile.
  bool DripResponse(Channel& c, const HttpExchange& e, std::string& extra);
  // Writes a response in bursts; true when the client closed meanwhile.
  bool BurstResponse(Channel& c, const HttpExchange& e, std::string& extra);

  int Listener = -1;
  std::uint16_t ListenPort = 0;
  std::vector<HttpExchange> Script;
  std::atomic<bool> Stop{false};
  mutable std::mutex Lock;
  std::condition_variable Ended;
  bool Done = false;
  bool Passed = true;
  std::string Failure;
  std::vector<std::string> Seen;
  bool Finished = false;
  std::thread Runner;
};

}  // namespace TestSupport
