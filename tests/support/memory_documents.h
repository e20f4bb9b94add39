// Documents in memory, read and written the way the program reads request files and writes
// answers files.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include <sorn/generic_data_format.h>
#include <sorn/json.h>
#include <sorn/text_driver.h>
#include <sorn/xml.h>

#include "support/memory_drivers.h"

namespace TestSupport {

// A document read as the program reads a request file: UTF-8 (unless an XML declaration says
// otherwise) decoded into the local set. keepNul reads a JSON document as an answers document is
// meant to be read: \u0000 inside a value is a NUL byte of it, as an answer field may hold one.
class Document {
 public:
  Document(std::deque<std::string> pieces, bool xml, bool keepNul = false)
      : Source(std::move(pieces)),
        Decoder(&Source, Sorn::ASCII::NO_CHARSET, Sorn::ASCII::CP437, Sorn::ASCII::NO_ENTITIES) {
    if (xml) {
      XMLFormat = std::make_unique<Sorn::XML::Reader>(&Decoder);
      Reader = std::make_unique<Sorn::GenericDataFormat::XML::Reader>(*XMLFormat);
    } else {
      JSONFormat = std::make_unique<Sorn::JSON::Reader>(&Decoder);
      JSONFormat->KeepNul(keepNul);
      Reader = std::make_unique<Sorn::GenericDataFormat::JSON::Reader>(*JSONFormat);
    }
  }
  Sorn::GenericDataFormat::Reader& Get() { return *Reader; }

 private:
  ScriptedSource Source;
  Sorn::Driver::EncodedCharReaderFromGeneric Decoder;
  std::unique_ptr<Sorn::XML::Reader> XMLFormat;
  std::unique_ptr<Sorn::JSON::Reader> JSONFormat;
  std::unique_ptr<Sorn::GenericDataFormat::Reader> Reader;
};

// A document written as answers files are written: XML in ISO-8859-1, JSON in UTF-8. Text()
// is whole once the writer is closed.
class DocumentWriter {
 public:
  explicit DocumentWriter(bool xml) {
    if (xml) {
      XMLFormat = std::make_unique<Sorn::XML::Writer>(&Sink);
      Writer = std::make_unique<Sorn::GenericDataFormat::XML::Writer>(*XMLFormat);
    } else {
      JSONFormat = std::make_unique<Sorn::JSON::Writer>(&Sink);
      Writer = std::make_unique<Sorn::GenericDataFormat::JSON::Writer>(*JSONFormat);
    }
  }
  Sorn::GenericDataFormat::Writer& Get() { return *Writer; }
  // Closes what is still open.
  void Close() { Writer.reset(); }
  const std::string& Text() const { return Sink.Data; }

 private:
  TestSupport::Sink Sink;
  std::unique_ptr<Sorn::XML::Writer> XMLFormat;
  std::unique_ptr<Sorn::JSON::Writer> JSONFormat;
  std::unique_ptr<Sorn::GenericDataFormat::Writer> Writer;
};

}  // namespace TestSupport
