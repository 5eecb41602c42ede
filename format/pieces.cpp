/*
 * Builds the names of a stream's pieces and recognises such names again. When building, the stem
 * carries folder and prefix along; PiecePrefix takes the bare stem and splits them off.
 */
#include "format/pieces.h"

#include "shell/text.h"

namespace format {

std::string PieceStem(std::string_view stream_name) {
  return std::string(shell::DropLastCharacters(stream_name, kStreamExtension.size()));
}

std::string PieceName(std::string_view stem, int k) {
  std::string digits = std::to_string(k);
  // The size test also keeps the unsigned subtraction from wrapping once k has three digits.
  if (digits.size() < kPieceDigits) digits.insert(0, kPieceDigits - digits.size(), '0');
  return std::string(stem) + digits + std::string(kPieceExtension);
}

bool PiecePrefix(std::string_view name, std::string_view stem, std::string& prefix) {
  const size_t tail = stem.size() + kPieceDigits + kPieceExtension.size();
  if (name.size() < tail) return false;
  // The tail has a fixed length, so it is found from the end: "demoMOV07.bin" has 13 characters,
  // the tail 3 + 2 + 4 = 9, and the prefix is the first 4.
  const size_t at = name.size() - tail;
  const std::string lower = shell::AsciiLowerText(name.substr(at));
  if (lower.compare(0, stem.size(), shell::AsciiLowerText(stem)) != 0 ||
      lower.compare(stem.size() + kPieceDigits, std::string::npos, shell::AsciiLowerText(kPieceExtension)) != 0) {
    return false;
  }
  for (size_t i = 0; i < kPieceDigits; ++i) {
    const char c = lower[stem.size() + i];
    if (c < '0' || c > '9') return false;
  }
  // Cut from the name as given, not the lowered copy, so the prefix keeps its letter case; a
  // refused name leaves the caller's string untouched.
  prefix = std::string(name.substr(0, at));
  return true;
}

}  // namespace format
