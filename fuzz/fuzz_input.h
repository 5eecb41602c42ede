// Reading a fuzz input as option bytes and pieces, the matching writer used
// for the seed corpora, and the check that turns a broken promise into a crash
// that libFuzzer keeps.
//
// An input is read from the front:
//
// | Part        | Bytes         | Read by  | When the input is used up      |
// |-------------|---------------|----------|--------------------------------|
// | option byte | 1 each        | Byte()   | 0                              |
// | piece       | u32 length L, | Piece()  | the length is cut to what is   |
// |             | then L bytes  |          | left; an empty piece after it  |
// | rest        | all left      | Rest()   | empty                          |
//
// Each piece comes back in a vector of its own size, so AddressSanitizer
// sees a read past its end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kPieceLengthBytes = 4;

// Stops the run as a crash (libFuzzer keeps the input) when a promise of the
// code under test does not hold.
inline void Require(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  uint16_t U16() {
    const uint16_t low = Byte();
    return static_cast<uint16_t>(low | Byte() << 8);
  }

  Bytes Piece() {
    uint32_t length = 0;
    for (size_t i = 0; i < kPieceLengthBytes; ++i) length |= static_cast<uint32_t>(Byte()) << (8 * i);
    const size_t taken = std::min<size_t>(length, size_ - at_);
    Bytes piece(data_ + at_, data_ + at_ + taken);
    at_ += taken;
    return piece;
  }

  Bytes Rest() {
    Bytes rest(data_ + at_, data_ + size_);
    at_ = size_;
    return rest;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The input that InputReader reads back as these option bytes followed by
// Piece() for every piece.
inline Bytes ComposeInput(const Bytes& options, const std::vector<Bytes>& pieces) {
  Bytes input = options;
  for (const Bytes& piece : pieces) {
    const auto length = static_cast<uint32_t>(piece.size());
    for (size_t i = 0; i < kPieceLengthBytes; ++i) input.push_back(static_cast<uint8_t>(length >> (8 * i)));
    input.insert(input.end(), piece.begin(), piece.end());
  }
  return input;
}

// The input read back as these option bytes, then Piece() for each of the
// leading pieces, then Rest() for the last.
inline Bytes ComposeInputWithRest(const Bytes& options, const std::vector<Bytes>& leading, const Bytes& rest) {
  Bytes input = ComposeInput(options, leading);
  input.insert(input.end(), rest.begin(), rest.end());
  return input;
}

}  // namespace fuzz
