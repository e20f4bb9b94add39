// Commands and answers as numbered text fields, and the kinds of value a field can hold.
//
// A TrelkDataContainer is one command or one answer: a command byte and an ordered list of text
// fields, numbered from 0 without gaps, kept as one text in which FS (0x1C) separates the fields.
// CurrentCharset says in which character set the texts are written; the container never
// converts them (the protocols do).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include <sorn/ascii.h>
#include <sorn/fields.h>

namespace Vexa {

// Kind of a field's value, as the command model reports it.
enum Types {
  UNKNOWN = 0,
  STRING = 1,
  INTEGER = 2,
  REAL = 3,
  DATE = 4,
  TIME = 5,
  ENUM = 6,
  BITFIELD = 7,
  LONGDATE = 8,
  LONGINT = 9,
};

class DataContainer {
 public:
  virtual ~DataContainer() = default;
  // Empties the contents.
  virtual void Reset() = 0;
};

class TextFieldsContainer : public DataContainer {
 public:
  virtual unsigned GetNumberOfFields() const = 0;

  void SetEncoding(Sorn::ASCII::Charsets charset) { CurrentCharset = charset; }
  Sorn::ASCII::Charsets GetEncoding() const { return CurrentCharset; }

  Sorn::ASCII::Charsets CurrentCharset = Sorn::ASCII::CP437;
};

class TextFieldsByNumberContainer : public TextFieldsContainer {
 public:
  // Text of field n; the empty text (never null) when there is no field n.
  virtual const char* GetField(unsigned n) const = 0;
  // Field n becomes the formatted text (at most 2047 characters): replaced when it exists, else
  // appended after empty fields up to n.
  virtual bool SetField(unsigned n, const char* format, ...) __attribute__((format(printf, 3, 4)));
  virtual bool vSetField(unsigned n, const char* format, va_list args)
      __attribute__((format(printf, 3, 0))) = 0;
  // Appends the formatted text (at most 2047 characters) as the new last field; returns the
  // number of characters appended.
  virtual unsigned AddField(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual unsigned vAddField(const char* format, va_list args) __attribute__((format(printf, 2, 0))) = 0;
};

// The FS-separated field list of a packet. Its own copy takes fields of any length: the public
// appends take at most BLOCK bytes at a time, and block downloads answer fields far longer.
class PacketFields : public Sorn::FieldsBySeparators {
 public:
  using Sorn::FieldsBySeparators::operator=;
  // This list becomes an owned, packed copy of every field of other, FS between them.
  void CopyWhole(const Sorn::Fields& other);
  // This list becomes an owned copy of a packet's field text, split at every FS (an empty text
  // is one empty field).
  void Take(const unsigned char* text, unsigned length);
  // Appends one field of n bytes, after an FS when the list has fields.
  void AddWhole(const char* data, std::size_t n);
};

class TrelkDataContainer : public TextFieldsByNumberContainer {
 public:
  using Byte = std::uint8_t;

  explicit TrelkDataContainer(Byte command = 0);
  // Copies the command byte and every field; the copy's character set is CP437.
  TrelkDataContainer(const TrelkDataContainer& other);
  // Takes over the text and field table of a field list.
  TrelkDataContainer(Byte command, const Sorn::Fields& fields);
  // Copies the command byte and every field; the target keeps its character set.
  TrelkDataContainer& operator=(const TrelkDataContainer& other);

  // Empties the field list; the command byte and the character set stay.
  void Reset() override;
  unsigned GetNumberOfFields() const override;
  // The text is a copy in the calling thread's ring of field texts: valid until the ring wraps.
  const char* GetField(unsigned n) const override;
  bool vSetField(unsigned n, const char* format, va_list args) override
      __attribute__((format(printf, 3, 0)));
  unsigned vAddField(const char* format, va_list args) override __attribute__((format(printf, 2, 0)));

  const Sorn::Fields& GetData() const { return Data; }

  Byte Command;
  PacketFields Data;

 private:
  void CopyFields(const TrelkDataContainer& other);
};

}  // namespace Vexa
