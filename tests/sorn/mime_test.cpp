/*
 * Checks the Sorn::MIME lookups between type, MIME text and file extension. It also checks that
 * the Representations table has exactly one row for each type from UNKNOWN to PDF.
 */
#include <sorn/mime.h>

#include <gtest/gtest.h>

namespace {

using namespace Sorn::MIME;

TEST(MimeTypes, TypeToText) {
  struct Case {
    Types type;
    const char* text;
  } const cases[] = {
      {UNKNOWN, "unknown"},   {BINARY, "application/octet-stream"}, {JSON, "application/json"},
      {XML, "text/xml"},      {ASCII, "text/plain"},                {HTML, "text/html"},
      {TTF, "application/font-sfnt"}, {OTF, "application/font-sfnt"}, {MAP, "application/octet-stream"},
      {PDF, "application/pdf"}, {FORM, "application/x-www-form-urlencoded"},
      {static_cast<Types>(99), "unknown"}, {static_cast<Types>(-1), "unknown"},
  };
  // Only this test calls Init, before its first ToString.
  Init();
  // Values outside the enum, such as 99 and -1, fall back to "unknown".
  for (const Case& c : cases) EXPECT_STREQ(c.text, ToString(c.type)) << c.type;
}

TEST(MimeTypes, TextToTypeIgnoresCaseAndTakesTheLaterRow) {
  struct Case {
    const char* text;
    Types type;
  } const cases[] = {
      {"TEXT/XML", XML},       {"application/octet-stream", MAP}, {"application/font-sfnt", TTF},
      {"Image/PNG", PNG},      {"text/xml ", UNKNOWN},            {"text", UNKNOWN},
      {"", UNKNOWN},           {nullptr, UNKNOWN},                {"unknown", UNKNOWN},
  };
  // Matching ignores case but needs the whole text, so a trailing space, a bare prefix, "" or null
  // all give UNKNOWN; texts shared by two types resolve to MAP and TTF.
  for (const Case& c : cases) EXPECT_EQ(c.type, FromString(c.text)) << (c.text ? c.text : "(null)");
}

TEST(MimeTypes, ExtensionToType) {
  struct Case {
    const char* ext;
    Types type;
  } const cases[] = {
      {"HTM", HTML},  {"html", HTML}, {"jpeg", JPG}, {"JPG", JPG},     {"txt", ASCII},
      {"js", JAVASCRIPT}, {"woff2", WOFF2}, {"woff", WOFF}, {"map", MAP}, {"pdf", PDF},
      {".pdf", UNKNOWN}, {"pd", UNKNOWN}, {"", UNKNOWN}, {nullptr, UNKNOWN},
  };
  // Extensions are given without the leading dot and matched whole and case-blind, so "pd" fails.
  for (const Case& c : cases) EXPECT_EQ(c.type, FromExtension(c.ext)) << (c.ext ? c.ext : "(null)");
}

TEST(MimeTypes, EveryTypeHasOneRow) {
  EXPECT_EQ(24u, RepresentationsSize);
  // Treats UNKNOWN..PDF as one unbroken range of values, each of which must appear in exactly one
  // of the 24 rows.
  for (int t = UNKNOWN; t <= PDF; ++t) {
    unsigned rows = 0;
    for (const Representation& r : Representations) rows += r.Type == t;
    EXPECT_EQ(1u, rows) << t;
  }
}

}  // namespace
