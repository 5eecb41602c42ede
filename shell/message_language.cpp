#include "shell/message_language.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace shell {
namespace {

using Translation = std::pair<std::string_view, std::string_view>;

// Every fixed text a run ends with, in the order of docs/messages.md.
constexpr std::array<Translation, 31> kEnglishTexts = {{
    {"ファイルが見つかりません", "file not found"},
    {"ファイルをオープンできません", "cannot open the file"},
    {"メモリを確保できませんでした", "could not get memory"},
    {"読込エラー", "read error"},
    {"ファイルを作成できませんでした", "could not create the file"},
    {"書込エラー", "write error"},
    {"ファイルが大きすぎます", "the file is too large"},
    {"中止しました", "stopped"},
    {"終了しました", "finished"},
    {"開始・終了番号を正しく指定して下さい", "give correct start and end numbers"},
    {"オフセットが範囲を超えています", "the offset is out of range"},
    {"ＢＭＰファイルを指定して下さい", "give a BMP file"},
    {"ファイル名が正しくありません", "the file name is not right"},
    {"横幅が４の倍数ではありません", "the width is not a multiple of 4"},
    {"画像の大きさが範囲を超えています。２５６×２１２までにして下さい。",
     "the picture is too large; at most 256 x 212"},
    {"このファイルは扱えません", "this file cannot be handled"},
    {"終了番号が範囲を超えています", "the end number is out of range"},
    {"横幅が２の倍数ではありません", "the width is not a multiple of 2"},
    {"横幅が範囲外です", "the width is out of range"},
    {"縦幅が範囲外です", "the height is out of range"},
    {"Ｓ０５ファイルを指定して下さい", "give an S05 file"},
    {"ファイルの容量が小さすぎます", "the file is too small"},
    {"ＷＡＶＥファイルを指定して下さい", "give a WAVE file"},
    {"データ長が正しくありません", "the data length is not right"},
    {"サンプリングレートが１５７００ではありません", "the sampling rate is not 15700"},
    {"ファイル名が異常です", "the file name is wrong"},
    {"ＭＯＶ．ＢＩＮファイルを指定して下さい", "give a MOV.BIN file"},
    {"インデックスファイルが正しくありません", "the index file is not right"},
    {"デコードする項目が残っていません", "no entry is left to decode"},
    {"出力ファイルが入力ファイルと同じです", "an output file is an input file"},
    {"（データが範囲を超えています）", " (the data is beyond the range)"},
}};

constexpr std::string_view kOutputIsAnInputText = "出力ファイルが入力ファイルと同じです";
constexpr std::string_view kBeyondRangeText = "（データが範囲を超えています）";
constexpr std::string_view kFramesMadeText = "コマ作成できました";

std::string_view Lookup(std::string_view text) {
  for (const Translation& t : kEnglishTexts) {
    if (t.first == text) return t.second;
  }
  return {};
}

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

// No language asked for: the C locale by any of its names.
bool IsPlainLocale(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.";
}

}  // namespace

MessageLanguage LanguageFromEnvironment(const EnvironmentReader& read) {
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = read(name); IsSet(value)) {
      locale = value;
      break;
    }
  }
  if (IsPlainLocale(locale)) return MessageLanguage::kJapanese;
  std::string_view asked = locale;
  if (const char* languages = read("LANGUAGE"); IsSet(languages)) {
    asked = languages;
    asked = asked.substr(0, asked.find(':'));
  }
  return asked.substr(0, 2) == "ja" ? MessageLanguage::kJapanese : MessageLanguage::kEnglish;
}

MessageLanguage LanguageFromEnvironment() {
  return LanguageFromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}

std::string EnglishMessage(std::string_view text) {
  std::string suffix;
  if (text.size() > kBeyondRangeText.size() && text.substr(text.size() - kBeyondRangeText.size()) == kBeyondRangeText) {
    suffix = std::string(Lookup(kBeyondRangeText));
    text.remove_suffix(kBeyondRangeText.size());
  }
  if (const std::string_view english = Lookup(text); !english.empty()) return std::string(english) + suffix;
  if (text.substr(0, kOutputIsAnInputText.size()) == kOutputIsAnInputText) {
    return std::string(Lookup(kOutputIsAnInputText)) + std::string(text.substr(kOutputIsAnInputText.size())) + suffix;
  }
  if (text.size() > kFramesMadeText.size() && text.substr(text.size() - kFramesMadeText.size()) == kFramesMadeText) {
    const std::string_view count = text.substr(0, text.size() - kFramesMadeText.size());
    return std::string(count) + (count == "1" ? " frame made" : " frames made") + suffix;
  }
  return std::string(text) + (suffix.empty() ? std::string() : std::string(kBeyondRangeText));
}

}  // namespace shell
