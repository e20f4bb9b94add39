// Uniform access to any bit-set word of the command model, whatever its width.
#pragma once

#include <cstdint>

namespace Sorn::GenericDataFormat {
class Writer;
}

namespace Vexa {

class BitFieldInterface {
 public:
  // Values and bit numbers cross the interface in this type.
  using MaxType = std::uint64_t;

  virtual ~BitFieldInterface() = default;

  // The word becomes the low bits of value.
  virtual void SetBits(MaxType value) = 0;
  // The word, zero-extended.
  virtual MaxType GetBits() const = 0;
  virtual unsigned GetNumberOfBits() const = 0;
  virtual const char* GetID() const = 0;
  // Bits are numbered from 1 at the least significant; other numbers test false and set nothing.
  virtual bool Test(MaxType bit) const = 0;
  virtual void Set(MaxType bit, bool On) = 0;
  // Name of a bit; null for a spare bit or a number out of range.
  virtual const char* ToStringBit(MaxType bit) const = 0;
  // Number of the bit with that name (ASCII case ignored); 0 when none.
  virtual MaxType FromStringBit(const char* name) const = 0;
  // Hexadecimal (Symbolic false) or the names of the set bits; a per-thread text.
  virtual const char* ToString(bool Symbolic) const = 0;
  // Reads either form into the word; whether it was taken shows in the word afterwards.
  virtual void FromString(const char* text) = 0;
};

// A word of type T behind the interface. It owns the word and deletes it with itself.
template <class T>
class BitField : public BitFieldInterface {
 public:
  explicit BitField(T* word) : t(word) {}
  ~BitField() override { delete t; }
  BitField(const BitField&) = delete;
  BitField& operator=(const BitField&) = delete;

  void SetBits(MaxType value) override { *t = static_cast<typename T::Entero>(value); }
  MaxType GetBits() const override { return t->ToInteger(); }
  unsigned GetNumberOfBits() const override { return T::GetNumberOfBits(); }
  const char* GetID() const override { return T::GetID(); }
  bool Test(MaxType bit) const override { return EnRango(bit) && t->Test(static_cast<unsigned>(bit)); }
  void Set(MaxType bit, bool On) override {
    if (EnRango(bit)) t->Set(static_cast<unsigned>(bit), On);
  }
  const char* ToStringBit(MaxType bit) const override {
    return EnRango(bit) ? T::BitName(static_cast<unsigned>(bit)) : nullptr;
  }
  MaxType FromStringBit(const char* name) const override { return T::FromBitName(name); }
  const char* ToString(bool Symbolic) const override { return t->ToString(Symbolic); }
  void FromString(const char* text) override { t->FromString(text); }

 private:
  static bool EnRango(MaxType bit) { return bit >= 1 && bit <= T::GetNumberOfBits(); }

  T* t;
};

// The document form of a word: the array name holding the names of its set bits, lowest bit first
// (a set bit without a name is left out). False, with the writer's error, when a write fails.
bool WriteBitNames(Sorn::GenericDataFormat::Writer& writer, const char* name, const BitFieldInterface& bits);

}  // namespace Vexa
