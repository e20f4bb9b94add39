// Media types: a type, its media-type text and the file extensions that name it.
#pragma once

namespace Sorn::MIME {

enum Types : int {
  UNKNOWN = 0,
  BINARY = 1,
  ASCII = 2,
  JPG = 3,
  PNG = 4,
  GIF = 5,
  ICO = 6,
  BMP = 7,
  XML = 8,
  JSON = 9,
  ZIP = 10,
  HTML = 11,
  PEM = 12,
  JAVASCRIPT = 13,
  FORM = 14,
  CSS = 15,
  SVG = 16,
  TTF = 17,
  WOFF = 18,
  WOFF2 = 19,
  OTF = 20,
  EOT = 21,
  MAP = 22,
  PDF = 23,
};

struct Representation {
  Types Type;
  const char* Text;
};

// One row per type. A text listed twice names the later type when read back.
inline constexpr Representation Representations[] = {
    {UNKNOWN, "unknown"},
    {BINARY, "application/octet-stream"},
    {JPG, "image/jpeg"},
    {PNG, "image/png"},
    {GIF, "image/gif"},
    {ICO, "image/vnd.microsoft.icon"},
    {BMP, "image/bmp"},
    {XML, "text/xml"},
    {JSON, "application/json"},
    {ZIP, "application/zip"},
    {ASCII, "text/plain"},
    {HTML, "text/html"},
    {PEM, "application/x-pem-file"},
    {JAVASCRIPT, "application/javascript"},
    {FORM, "application/x-www-form-urlencoded"},
    {CSS, "text/css"},
    {SVG, "image/svg+xml"},
    {WOFF, "application/font-woff"},
    {WOFF2, "font/woff2"},
    {OTF, "application/font-sfnt"},
    {TTF, "application/font-sfnt"},
    {EOT, "application/vnd.ms-fontobject"},
    {MAP, "application/octet-stream"},
    {PDF, "application/pdf"},
};
inline constexpr unsigned RepresentationsSize = sizeof Representations / sizeof Representations[0];

// Kept for callers that prepare the tables before threads start; the tables are constant, so
// there is nothing to build and every lookup is safe from any thread.
void Init();

// The type's media-type text; "unknown" for a value not in the table.
const char* ToString(Types t);
// The type of a media-type text, case ignored; UNKNOWN when absent or null.
Types FromString(const char* text);
// The type of a file extension without the dot, case ignored; UNKNOWN when absent or null.
Types FromExtension(const char* ext);

}  // namespace Sorn::MIME
