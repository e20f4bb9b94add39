// XML and JSON request documents turned into temporary sequence files, and the answers file of a
// run turned into an XML or JSON answers document with the request's root name.
#pragma once

#include <string>

namespace VexaTest {

// The form in which a file is given: a request of a document format, or a plain sequence file.
enum Formats { XML = 0, JSON = 1, PACKET = 2 };

// XML for a name holding "xml" anywhere, in any case (directories included); else JSON for one
// holding "json"; else PACKET.
Formats FormatOf(const std::string& Filename);

// The temporary sequence file that a request of the format becomes, its answers document, and the
// temporary file that the document is written in before it takes its name.
const char* CommandFilename(Formats format);
const char* AnswerDocument(Formats format);
const char* PartialDocument(Formats format);

// The temporary sequence file's name, or empty with the current error set.
std::string ConvertFromXML(const std::string& Filename, std::string& RootTag);
std::string ConvertFromJSON(const std::string& Filename, std::string& RootTag);

// "answer.xml" or "answer.json", or empty when the document could not be made or written whole
// (the failure printed; an earlier document stays as it was).
std::string ConvertToXML(const std::string& Filename, const std::string& RootTag);
std::string ConvertToJSON(const std::string& Filename, const std::string& RootTag);

}  // namespace VexaTest
