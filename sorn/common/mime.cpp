/*
 * Maps MIME types to and from their texts and file extensions by a linear search of constant
 * tables, matching texts case-insensitively in ASCII.
 */
#include <sorn/mime.h>

#include <sorn/ascii_case.h>

namespace Sorn::MIME {

namespace {

struct Extension {
  const char* Name;
  Types Type;
};

// In registration order, without the leading dot.
constexpr Extension Extensions[] = {
    {"jpeg", JPG}, {"jpg", JPG},      {"gif", GIF},   {"bmp", BMP},         {"png", PNG},
    {"svg", SVG},  {"xml", XML},      {"json", JSON}, {"ico", ICO},         {"zip", ZIP},
    {"txt", ASCII}, {"html", HTML},   {"htm", HTML},  {"js", JAVASCRIPT},   {"pem", PEM},
    {"css", CSS},  {"eot", EOT},      {"woff", WOFF}, {"woff2", WOFF2},     {"ttf", TTF},
    {"otf", OTF},  {"map", MAP},      {"pdf", PDF},
};

}  // namespace

// Nothing to set up: the tables are constant.
void Init() {}

// The first entry with the type gives its text; a type not listed gives "unknown".
const char* ToString(Types t) {
  for (const Representation& r : Representations)
    if (r.Type == t) return r.Text;
  return "unknown";
}

Types FromString(const char* text) {
  if (text == nullptr) return UNKNOWN;
  // From the end: a text listed twice names its later type.
  for (unsigned i = RepresentationsSize; i-- > 0;)
    if (ASCII::EqualIgnoringCase(Representations[i].Text, text)) return Representations[i].Type;
  return UNKNOWN;
}

// The first matching name wins, so "JPG" and "jpeg" both give JPG; a leading dot never matches.
Types FromExtension(const char* ext) {
  if (ext == nullptr) return UNKNOWN;
  for (const Extension& e : Extensions)
    if (ASCII::EqualIgnoringCase(e.Name, ext)) return e.Type;
  return UNKNOWN;
}

}  // namespace Sorn::MIME
