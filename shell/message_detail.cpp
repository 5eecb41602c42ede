/*
 * Words the details of a message: which file it concerns, why it failed, and what the file's first
 * bytes suggest it is. The functions that join texts leave out the separators of empty parts, and
 * TextWithDetail builds on DetailLine for this. NotOfKindReason combines LeadingBytesText with
 * GuessFileKind, which searches a constant table of known starts. No state is kept between calls.
 */
#include "shell/message_detail.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "shell/command_line_text.h"

namespace shell {
namespace {

constexpr size_t kShownLeadingBytes = 4;

// The view carries its length, so a start may contain a zero byte. The "MM" entry states 4 for
// that reason; measured as a plain literal it would stop after two bytes and match far more files.
struct KnownStart {
  std::string_view bytes;
  std::string_view kind;
};

// Starts of files a user may hand over by mistake (a renamed picture, a sound
// where a picture was asked for, a folder archive).
constexpr std::array<KnownStart, 10> kKnownStarts = {{
    {"\x89PNG", "a PNG picture"},
    {"\xFF\xD8\xFF", "a JPEG picture"},
    {"GIF8", "a GIF picture"},
    {"BM", "a BMP picture"},
    {"RIFF", "a RIFF file (WAVE sound, AVI video or WebP picture)"},
    {"II*", "a TIFF picture"},
    {std::string_view("MM\x00*", 4), "a TIFF picture"},
    {"ID3", "an MP3 sound"},
    {"OggS", "an Ogg sound"},
    {"PK\x03\x04", "a ZIP archive"},
}};

bool StartsWith(const uint8_t* data, size_t length, std::string_view start) {
  // The length is compared first so that a file shorter than the start is not read past its end.
  return length >= start.size() && std::memcmp(data, start.data(), start.size()) == 0;
}

}  // namespace

std::string ConsoleMessageLine(std::string_view program, std::string_view text, const MessageDetail& detail) {
  std::string line(program);
  line += ": ";
  if (!detail.file.empty()) line.append(detail.file).append(": ");
  line += text;
  if (!detail.reason.empty()) line.append(" (").append(detail.reason).append(")");
  return line;
}

std::string WrittenFolderLine(MessageLanguage language, std::string_view output_folder) {
  std::string folder(output_folder);
  if (folder.empty()) {
    std::error_code error;
    // The error code form does not throw; if the current folder cannot be found, "." is shown
    // instead.
    const std::u8string current = std::filesystem::current_path(error).u8string();
    folder = error ? "." : std::string(current.begin(), current.end());
  }
  return TextIn(language, "書き込み先 %s", {folder});
}

std::string DetailLine(const MessageDetail& detail) {
  if (detail.file.empty()) return detail.reason;
  if (detail.reason.empty()) return detail.file;
  return detail.file + ": " + detail.reason;
}

std::string TextWithDetail(std::string_view text, const MessageDetail& detail) {
  std::string shown(text);
  const std::string line = DetailLine(detail);
  if (!line.empty()) shown.append("\n").append(line);
  return shown;
}

std::string GroupedNumber(int64_t n) {
  const bool negative = n < 0;
  // Negating INT64_MIN as a signed number would overflow. Subtracting from zero in unsigned
  // arithmetic gives its magnitude, 9,223,372,036,854,775,808.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const std::string digits = std::to_string(magnitude);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come divide into threes: in "15700" that is at i =
    // 2, with three left. Testing i > 0 keeps "999" from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return negative ? "-" + grouped : grouped;
}

std::string FileSizeText(int64_t bytes) {
  return "the file is " + GroupedNumber(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string LeadingBytesText(const uint8_t* data, size_t length, size_t count) {
  std::string text;
  if (data == nullptr) return text;
  for (size_t i = 0; i < length && i < count; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", data[i]);
    if (i > 0) text += ' ';
    text += hex;
  }
  return text;
}

// The returned view points into the constant table, so it stays valid after data is gone.
std::string_view GuessFileKind(const uint8_t* data, size_t length) {
  if (data == nullptr) return {};
  for (const KnownStart& known : kKnownStarts) {
    if (StartsWith(data, length, known.bytes)) return known.kind;
  }
  return {};
}

std::string NotOfKindReason(std::string_view kind, const uint8_t* data, size_t length) {
  std::string reason = "not a " + std::string(kind) + " file";
  const std::string start = LeadingBytesText(data, length, kShownLeadingBytes);
  // An empty file or a null pointer has no bytes to show, so the reason ends without parentheses.
  if (start.empty()) return reason;
  reason += " (starts with " + start;
  const std::string_view guess = GuessFileKind(data, length);
  if (!guess.empty()) reason += ": " + std::string(guess) + "?";
  return reason + ")";
}

}  // namespace shell
