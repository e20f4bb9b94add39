// The printer's HTTP protocol, and the conversion between command documents and containers.
//
// Each command goes as one POST request on a TCP connection opened for it and closed after it:
// request and header lines end in LF alone, and the body is a JSON or XML document whose root
// object is named after the command, holding "Secuencia" and the input fields by name (bit-field
// inputs as arrays of bit names). The answer document has a root of the same name (or
// "ControladorOcupado" for the waiting state, or "Error"), with "Secuencia", the named status
// sets under "Estado" and the answer fields by name. The answer may come whole or in chunks
// (Transfer-Encoding: chunked). It has Timeout ms to begin and between two of its bytes, and once
// begun it must bring MIN_ANSWER_BYTES in each window of Timeout ms, the windows following each
// other from its first byte, however long it is in all.
//
// FormatToPacket and FormatFromPacket translate between such documents and containers, for
// request files and answers files.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/generic_data_format.h>
#include <sorn/json.h>
#include <sorn/map.h>
#include <sorn/mem_driver.h>
#include <sorn/network.h>
#include <sorn/system.h>
#include <sorn/xml.h>

#include <vexa/data_container.h>
#include <vexa/kept_numbers.h>
#include <vexa/trelk_protocol.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>

namespace Vexa {

class TrelkHTTPProtocol : public TrelkProtocol {
 public:
  enum Formats { XML = 0, JSON = 1 };

  static constexpr unsigned MAX_DATA_SIZE = 16384;     // request document, to start with
  static constexpr unsigned MAX_LINE = 256;            // one response header line
  static constexpr unsigned MAX_USER_PASSWORD = 256;   // Base64 credentials
  static constexpr unsigned MAX_DATA = 1024;
  static constexpr unsigned MAX_SEQUENCE = 90;         // sequence numbers run 1..90
  static constexpr unsigned SLICE = 500;               // ms per read slice of Read
  static constexpr unsigned DEFAULT_TIMEOUT = 60000;   // answer and connect time-outs at start
  // One answer, headers and document (a chunked document counted without its framing), is read
  // up to this many bytes; a longer one fails the command, so that a printer that never stops
  // sending cannot fill the memory.
  static constexpr unsigned MAX_ANSWER = 16u << 20;
  // An answer that has begun fails at the end of a window of Timeout ms (the windows following each
  // other from its first byte) that brought fewer bytes than this, so that a printer that drips its
  // answer for ever cannot hold the command, while a long answer that comes steadily, however
  // slowly, is read whole.
  static constexpr unsigned MIN_ANSWER_BYTES = 1024;

  // An owned copy of a text, ordered without regard to ASCII case (status-set and bit names in
  // answers are matched that way, like every other name of the documents). A null key orders
  // after every text.
  class StringKey {
   public:
    StringKey() = default;
    explicit StringKey(const char* text);
    StringKey(const StringKey& other);
    StringKey& operator=(const StringKey& other);
    ~StringKey();

    // A key that only refers to text, for looking a name up without copying it; a copy of it
    // owns its text.
    static StringKey Refer(const char* text) { return StringKey(text, false); }

    bool operator<(const StringKey& other) const;
    const char* Get() const { return Key; }

   private:
    StringKey(const char* text, bool owned);

    const char* Key = nullptr;
    bool Owned = true;
  };

  // A set of names. Copies are deep: each set owns its own tree.
  class StringStatus {
   public:
    StringStatus();
    StringStatus(const StringStatus& other);
    StringStatus& operator=(const StringStatus& other);

    void Reset();
    bool Add(const char* name);
    // A null name is in no set.
    bool Test(const char* name) const;
    // Names in ascending order; null after the last.
    const char* GetFirst();
    const char* GetNext();
    void Copy(const StringStatus& other);
    unsigned Size() const { return Status.size(); }

   private:
    Sorn::Map<StringKey, bool> Status;
    Sorn::Map<StringKey, bool>::iterator iter;
  };

  explicit TrelkHTTPProtocol(Formats format);
  ~TrelkHTTPProtocol() override;

  // Tries one connection and closes it again; on success keeps host, port and timeout (ms) for
  // the connections of later commands. On failure nothing is kept.
  bool Connect(const char* host, unsigned port, unsigned timeout);
  // Credentials sent as a Basic Authorization header; a null user removes them.
  void SetUserPassword(const char* user, const char* password);

  bool SendCommand(const TrelkDataContainer& command) override;
  const TrelkDataContainer& GetAnswer() const override { return AnswerData; }
  bool IsBusy() const override { return WasBusy; }
  // Sets any number in range, one the printer may keep an answer under too.
  bool SetNextSequence(unsigned sequence) override;
  unsigned GetNextSequence() const override { return CommandPacketNumber; }
  unsigned GetReceivedSequence() const override { return AnswerPacketNumber; }
  // Moves to the next number the printer keeps no answer under, passing over those it may keep.
  // When it may keep one under every number, the next command first asks its status to find out
  // which (that command fails, unsent, while nothing answers).
  void IncrementSequence() override;
  void GetSequenceRange(unsigned& first, unsigned& last) override;
  // Stops the read in progress after its current slice.
  void Abort() override;

  // Reads in slices of SLICE ms until bytes come or timeout ms have passed.
  virtual unsigned Read(Byte* buffer, unsigned count, unsigned timeout);

  // Copies the status set of that name ("Impresora", "Fiscal") of the last answer into set;
  // false when the answer had none.
  bool GetStringStatusByName(const char* name, StringStatus& set) const;
  // The words of the sets "Impresora" and "Fiscal": every bit whose name is in its set. A set the
  // answer lacked gives 0 and INTERFACE_MISSING_FIELD (the printer's named when both are missing).
  bool GetStatusWords(std::uint16_t& printer, std::uint16_t& fiscal) const override;

  Formats GetFormat() const { return Format; }
  unsigned GetConnectTimeout() const { return ConnectTimeout; }
  const char* GetHost() const { return IP; }
  unsigned GetPort() const { return Port; }

 protected:
  // Fills InBuf from the connection when it is empty, waiting Timeout ms for the answer to begin
  // or go on, and no longer than the current window lasts when it has brought fewer than
  // MIN_ANSWER_BYTES; false when nothing came in time, with IO_TIMEOUT_ERROR saying which limit
  // ran out.
  bool ReadBuf();
  // One response line, read through InBuf, without its line end (a CR before the LF is dropped);
  // a line longer than MAX_LINE is cut and the rest of it up to its LF discarded. Null when the
  // line cannot be read or holds a NUL byte. Bytes read ahead beyond the headers go to the body.
  const char* ReadLine();
  bool TryConnect(const char* host, unsigned port, unsigned timeout);
  // Connects for one command and readies the document writer and reader, which serve one
  // command after another.
  bool Start();
  // Closes the command's connection.
  void Stop();
  // Reads the rest of an "Error" object in the answer to root; always false, with the printer's
  // error (or a syntax error) current.
  bool ReadError(const char* root);

  Sorn::StreamSocket HTTPSocket;
  Sorn::Driver::ToBuffer DataBuffer;
  TrelkDataContainer AnswerData;
  Sorn::Map<StringKey, StringStatus> Status;
  // Made by the first command, kept until the protocol goes.
  Sorn::GenericDataFormat::Writer* w = nullptr;
  Sorn::GenericDataFormat::Reader* r = nullptr;
  Sorn::XML::Writer* xmlw = nullptr;
  Sorn::JSON::Writer* jsonw = nullptr;
  Sorn::XML::Reader* xmlr = nullptr;
  Sorn::JSON::Reader* jsonr = nullptr;
  // The whole request (request line and headers of at most MAX_BUFFER bytes, then the document),
  // its room kept from one command to the next.
  Sorn::TextBuffer Request;
  char InBuf[MAX_BUFFER + 1];
  char* pInBuf;
  unsigned SizeInBuf = 0;
  char Line[MAX_LINE + 1];
  char UserPassword[MAX_USER_PASSWORD + 1];
  char* IP = nullptr;
  unsigned Port = 0;
  Formats Format;
  bool WasBusy = false;
  bool Aborted = false;
  unsigned ConnectTimeout = DEFAULT_TIMEOUT;
  Byte CommandPacketNumber = 1;
  Byte AnswerPacketNumber = 0;

 private:
  class BodySource;
  // What reading one answer document keeps from one token to the next.
  struct Answer;
  using Token = Sorn::GenericDataFormat::Token;

  const char* Extension() const { return Format == XML ? "xml" : "json"; }
  // Bytes of the answer still allowed, at most count; 0, with PROTOCOL_SIZE set, once the answer
  // has used MAX_ANSWER up.
  unsigned AnswerRoom(unsigned count);
  void PrepareDocuments();
  void DestroyFormat();
  bool WriteDocument(Sorn::GenericDataFormat::Writer* writer, const TrelkDataContainer& command,
                     const char* name, bool mask);
  // A connection for the command, the writer set to its character set.
  bool Begin(const TrelkDataContainer& command);
  bool ComposeDocument(const TrelkDataContainer& command, const char* name);
  bool SpareTakenNumber(const TrelkDataContainer& command, const char* name);
  bool FindKeptNumber(const TrelkDataContainer& command, const char* name);
  // The printer answered the request (a document read whole, the waiting state or its error):
  // the number is used up, once, whether the answer names it or not.
  void UseNumber();
  void ForgetFailedRequest();
  unsigned ComposeHeaders(char* out, unsigned size, const char* credentials, unsigned contentLength) const;
  bool SendRequest(const TrelkDataContainer& command, const char* name);
  bool WriteMasked(const TrelkDataContainer& command, const char* name, unsigned length);
  bool ReadHeaders();
  bool TransferCoding(const char* value);
  bool ReadAnswer(const TrelkDataContainer& command, const char* name);
  // The token handlers of ReadAnswer: false ends the command with the current error.
  bool OpenRoot(Answer& a, const Token& token);
  bool OpenObject(Answer& a, Token& token);
  bool NameValue(const Token& token);
  bool OpenArray(Answer& a, const Token& token);
  void ArrayElement(Answer& a, const Token& token);
  void CloseArray(Answer& a);
  bool FieldsBeforeRoot(const Answer& a, const Token& token);
  bool Incomplete(const char* root);
  Sorn::Error::ErrInfo ReaderFailure(const char* root) const;
  // A name the answer gives, as an error or a trace shows it: while the answer is hidden, only what
  // the program knows; "********" for the rest. The lines about a list named after an answer field
  // of the answer's own command quote that name, which the program knows too.
  const char* Shown(const char* name) const { return HideBody ? KnownName(name) : name; }
  static const char* KnownName(const char* name);
  void Reveal(Byte command);

  // Feeds the document reader from the connection, each read bounded by the answer time-out.
  BodySource* Body = nullptr;
  // The character set the reader takes its input in before a document says otherwise.
  Sorn::ASCII::Charsets AnswerCharsetFrom = Sorn::ASCII::NO_CHARSET;
  // The answer may carry a secret: its raw bytes are not traced (QuietReads, once tracing is on,
  // for the whole answer) and, until its root names a command whose answer carries none, no error
  // or trace line quotes its text.
  bool HideBody = false;
  bool QuietReads = false;
  // The answer's trace lines are written: decided once for the answer, so that none of them is
  // worked out while tracing is off.
  bool Tracing = false;
  // A status word of the last answer, worked out as its set was read: the bits its names name, and
  // whether the answer had that set.
  struct StatusWord {
    std::uint16_t Bits = 0;
    bool Found = false;
  };
  StatusWord PrinterWord;
  StatusWord FiscalWord;
  // Bytes of the answer taken so far: the headers and the body (a chunked body's data without its
  // framing).
  unsigned AnswerBytes = 0;
  // The number under which the request went out (0 before it did), whether an answer has used it
  // up, and the document of the last request that failed after going out, while its number
  // (FailedNumber, 0 when none) is next.
  Byte SentNumber = 0;
  Byte FailedNumber = 0;
  bool NumberUsed = false;
  std::string FailedRequest;
  // Numbers the printer may still keep an answer under: the last one an answer used and every one
  // a request went out under since. The number moves past them (IncrementSequence).
  KeptNumbers Kept{1, MAX_SEQUENCE};
  // The status query that finds the number the printer keeps is on its way: any answer will do.
  bool Probing = false;
  // The answer's first byte has come, at AnswerStart; the current window, the one of the last read,
  // is number Window (from 0, Timeout ms each from that byte) and has brought WindowBytes. When an
  // event last went to the caller.
  bool AnswerBegun = false;
  Sorn::System::TimeMark AnswerStart = 0;
  unsigned Window = 0;
  unsigned WindowBytes = 0;
  Sorn::System::TimeMark LastEvent = 0;
};

// Reads one command object of a request document into container (its command, CP437, and its
// fields in the printer's form) and the number given as "Secuencia" into sequence (unchanged when
// the document gives none). True only when the command object closed; on failure the container
// has no fields. debugger may be null.
bool FormatToPacket(Sorn::GenericDataFormat::Reader* reader, TrelkDataContainer& container,
                    unsigned& sequence, Sorn::Debug::Debugger* debugger);

// Writes "Estado" with the printer and fiscal status as arrays of bit names, then the answer's
// named fields in their symbolic form (bit fields as arrays of bit names), into the object that
// the caller has opened. False, with the writer's error, when a write fails.
bool FormatFromPacket(Sorn::GenericDataFormat::Writer* writer, const TrelkDataContainer& answer,
                      const Argentina::RG3561::Estado::Impresora& printerStatus,
                      const Argentina::RG3561::Estado::Fiscal& fiscalStatus,
                      Sorn::Debug::Debugger* debugger);

}  // namespace Vexa
