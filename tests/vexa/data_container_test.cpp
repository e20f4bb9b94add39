/*
 * Tests TrelkDataContainer, which holds a command byte and a list of text fields joined by FS
 * (0x1C) into one packet text. Fields are added with printf-style formats, replaced by index, or
 * taken from an already split FieldsBySeparators list. They are read back either through GetField,
 * which hands out short copies, or whole through GetWholeField and CopyWholeField. The helpers
 * Campos and Texto give the field list and the joined packet text, so each test can compare both
 * views.
 */
#include <vexa/data_container.h>

#include <gtest/gtest.h>

#include <sorn/error.h>

#include <string>
#include <vector>

namespace {

using Vexa::TrelkDataContainer;

// Reads each field through GetField, so it cannot see a field too long for GetField's copies.
std::vector<std::string> Campos(const TrelkDataContainer& c) {
  std::vector<std::string> r;
  for (unsigned i = 0; i < c.GetNumberOfFields(); ++i) r.push_back(c.GetField(i));
  return r;
}

std::string Texto(const TrelkDataContainer& c) {
  unsigned n = 0;
  // GetBinary returns the joined packet bytes and puts their count in n; a null result is read as
  // an empty text.
  const unsigned char* p = c.GetData().GetBinary(n);
  return p != nullptr ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

TEST(DataContainer, NewContainerIsEmpty) {
  TrelkDataContainer c(0x2A);
  EXPECT_EQ(0x2A, c.Command);
  EXPECT_EQ(0u, c.GetNumberOfFields());
  // An index past the last field reads as empty text rather than failing, even far beyond the end.
  EXPECT_STREQ("", c.GetField(0));
  EXPECT_STREQ("", c.GetField(1000));
  EXPECT_EQ(Sorn::ASCII::CP437, c.GetEncoding());
}

TEST(DataContainer, AddAndSetFields) {
  TrelkDataContainer c(0x40);
  // AddField returns the length of the formatted field: 1 for "a", 0 for the empty text, 2 for
  // "42". An empty field still counts as a field.
  EXPECT_EQ(1u, c.AddField("%s", "a"));
  EXPECT_EQ(0u, c.AddField("%s", ""));
  EXPECT_EQ(2u, c.AddField("%d", 42));
  EXPECT_EQ((std::vector<std::string>{"a", "", "42"}), Campos(c));
  // Three fields give two separators, so the empty middle field shows as two adjacent FS bytes.
  EXPECT_EQ("a\x1C\x1C" "42", Texto(c));

  // Replacing "" with the longer "yy" must shift the following field, not overwrite it.
  EXPECT_TRUE(c.SetField(1, "%s", "yy"));
  EXPECT_EQ((std::vector<std::string>{"a", "yy", "42"}), Campos(c));
  EXPECT_TRUE(c.SetField(0, "%s", "b"));  // same length: in place
  EXPECT_EQ((std::vector<std::string>{"b", "yy", "42"}), Campos(c));

  TrelkDataContainer d(0x40);
  d.AddField("a");
  d.AddField("b");
  // Setting index 5 on a two-field container pads indexes 2 to 4 with empty fields, so the new
  // value lands at its own index.
  EXPECT_TRUE(d.SetField(5, "%s", "x"));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "", "", "", "x"}), Campos(d));

  // The packet text splits again into the same fields, empty ones included.
  Sorn::FieldsBySeparators again;
  again.ResetSeparators();
  again.AddSeparator(Sorn::ASCII::FS);
  // Without this, two adjacent separators would count as one and the empty fields would be lost.
  again.SetConsecutiveSeparatorsIsField(true);
  const std::string texto = Texto(d);
  again.SetString(texto.c_str());
  // Six fields: "a", "b", three empty ones and "x".
  EXPECT_EQ(6u, again.Split());
}

TEST(DataContainer, LongFieldsAreStoredWhole) {
  const std::string bloque(3000, 'b');
  const std::string descarga(70000, 'd');
  TrelkDataContainer c(0x49);
  EXPECT_EQ(3000u, c.AddField("%s", bloque.c_str()));
  // Index 2 is past the single field, so an empty field 1 is created, which SetWholeField then
  // fills; field 3 carries an embedded NUL that must survive as a stored byte.
  EXPECT_TRUE(c.SetField(2, "%s", descarga.c_str()));
  EXPECT_TRUE(c.SetWholeField(1, descarga));
  EXPECT_TRUE(c.SetWholeField(3, std::string_view("x\0y", 3)));
  EXPECT_EQ(bloque + "\x1C" + descarga + "\x1C" + descarga + "\x1C" + std::string("x\0y", 3), Texto(c));
  EXPECT_EQ(descarga, c.GetWholeField(2));
  Sorn::TextBuffer copia;
  EXPECT_TRUE(c.CopyWholeField(1, copia));
  EXPECT_EQ(descarga, copia.c_str());
  // The ring of short copies fits the block, not the download: it says so.
  EXPECT_EQ(bloque, c.GetField(0));
  // Clearing the last error first proves that the next GetField call is the one that sets it.
  Sorn::Error::OK();
  EXPECT_STREQ("", c.GetField(2));
  EXPECT_EQ(Sorn::Error::SYSTEM_OUT_OF_MEMORY, Sorn::Error::GetLastError().Error);
}

TEST(DataContainer, CopyAndAssignment) {
  TrelkDataContainer a(0x42);
  a.SetEncoding(Sorn::ASCII::UTF8);
  a.AddField("uno");
  a.AddField("%s", "");
  a.AddField("tres");

  TrelkDataContainer copy(a);
  EXPECT_EQ(0x42, copy.Command);
  EXPECT_EQ(Campos(a), Campos(copy));
  // Copy construction takes the command and the fields but not the encoding: the copy starts at
  // the default CP437 although the source uses UTF-8.
  EXPECT_EQ(Sorn::ASCII::CP437, copy.GetEncoding());

  TrelkDataContainer target(0x99);
  target.SetEncoding(Sorn::ASCII::LATIN1);
  target.AddField("viejo");
  target.AddField("viejo2");
  target.AddField("viejo3");
  target.AddField("viejo4");
  target = a;
  EXPECT_EQ(0x42, target.Command);
  EXPECT_EQ(Campos(a), Campos(target));
  // Assignment likewise keeps the target's own encoding, LATIN1, while the source's three fields
  // replace the target's four.
  EXPECT_EQ(Sorn::ASCII::LATIN1, target.GetEncoding());

  TrelkDataContainer& self = target;
  // Self-assignment through a reference must leave the fields intact.
  target = self;
  EXPECT_EQ(Campos(a), Campos(target));

  // The copy owns its text: changing the original leaves it alone.
  a.SetField(0, "otro valor");
  EXPECT_STREQ("uno", copy.GetField(0));
}

TEST(DataContainer, CopiesKeepLongFieldsWholeAndOwnTheirText) {
  // An answer as a protocol holds it: its own buffer, split at FS, with a field of a block download.
  std::string respuesta = "00" "\x1C" + std::string(5000, 'b') + "\x1C" "fin";
  Sorn::FieldsBySeparators lista;
  lista.ResetSeparators();
  lista.AddSeparator(Sorn::ASCII::FS);
  lista.SetConsecutiveSeparatorsIsField(true);
  lista.SetString(respuesta.c_str());
  lista.Split();
  // Builds the container over a field list split from an outside buffer, the way a protocol answer
  // arrives.
  TrelkDataContainer answer(0x2A, lista);

  TrelkDataContainer copy(answer);
  TrelkDataContainer assigned(0x01);
  assigned.AddField("viejo");
  assigned = answer;
  const std::vector<std::string> expected{"00", std::string(5000, 'b'), "fin"};
  EXPECT_EQ(expected, Campos(copy));
  EXPECT_EQ(expected, Campos(assigned));

  // The protocol reuses its buffer for the next answer: the copies keep the old one.
  std::fill(respuesta.begin(), respuesta.end(), 'x');
  // After the source buffer is overwritten, the copies must still give the original fields, so
  // they cannot point into respuesta.
  EXPECT_EQ(expected, Campos(copy));
  EXPECT_EQ(expected, Campos(assigned));
  // The copy can still grow afterwards, and its 5000-byte field still comes back whole through
  // GetField.
  copy.AddField("otro");
  EXPECT_EQ(4u, copy.GetNumberOfFields());
  EXPECT_EQ(5000u, std::string(copy.GetField(1)).size());
}

TEST(DataContainer, FromFieldList) {
  const char texto[] = "A\x1C\x1C" "B";
  Sorn::FieldsBySeparators lista;
  lista.ResetSeparators();
  lista.AddSeparator(Sorn::ASCII::FS);
  lista.SetConsecutiveSeparatorsIsField(true);
  lista.SetString(texto);
  lista.Split();
  TrelkDataContainer c(0x2A, lista);
  // The empty middle field survives because consecutive separators are counted as a field.
  EXPECT_EQ((std::vector<std::string>{"A", "", "B"}), Campos(c));
  c.AddField("C");
  EXPECT_EQ((std::vector<std::string>{"A", "", "B", "C"}), Campos(c));
}

TEST(DataContainer, ResetKeepsCommandAndCharset) {
  TrelkDataContainer c(0x45);
  c.SetEncoding(Sorn::ASCII::UTF8);
  c.AddField("x");
  // Reset drops the fields but keeps the command and the encoding, so the container can be
  // refilled for the same command.
  c.Reset();
  EXPECT_EQ(0u, c.GetNumberOfFields());
  EXPECT_EQ(0x45, c.Command);
  EXPECT_EQ(Sorn::ASCII::UTF8, c.GetEncoding());
  c.AddField("y");
  EXPECT_EQ((std::vector<std::string>{"y"}), Campos(c));
}

TEST(DataContainer, AFieldHoldingFSIsOneFieldUntilSplitAgain) {
  TrelkDataContainer c(0x49);
  c.AddField("a\x1C" "b");
  // Text containing FS counts as one field when added; only a later split of the packet text would
  // break it in two.
  EXPECT_EQ(1u, c.GetNumberOfFields());
  EXPECT_STREQ("a\x1C" "b", c.GetField(0));
}

}  // namespace
