// XML and JSON request documents turned into temporary sequence files, and the answers file of a
// run turned into an XML or JSON answers document with the request's root name.
#pragma once

#include <string>

namespace VexaTest {

// The temporary sequence file's name, or empty with the current error set.
std::string ConvertFromXML(const std::string& Filename, std::string& RootTag);
std::string ConvertFromJSON(const std::string& Filename, std::string& RootTag);

// "answer.xml" or "answer.json", or empty when the conversion failed (its message printed).
std::string ConvertToXML(const std::string& Filename, const std::string& RootTag);
std::string ConvertToJSON(const std::string& Filename, const std::string& RootTag);

}  // namespace VexaTest
