// The catalogue (po/en.po) and the table of messages for users
// (docs/messages.md) name the same texts: a message added to one and
// forgotten in the other fails here. The help's paragraphs (the catalogue's
// context "help") are not messages: the table does not list them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kSourceDir = MOVIECHAIN_SOURCE_DIR;

// How docs/messages.md writes what a program puts in a text.
constexpr std::string_view kDocumentPlaceholders[] = {"NN", "PATH", "TIME", "…", "PROGRAM", "OPTION"};

// The context of the entries that are not messages.
constexpr std::string_view kHelpContext = "help";

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The string of a catalogue line `keyword "..."` or `"..."`, its escapes read.
std::string QuotedPart(const std::string& line) {
  const size_t open = line.find('"');
  const size_t close = line.rfind('"');
  if (open == std::string::npos || close <= open) return {};
  std::string text = line.substr(open + 1, close - open - 1);
  ReplaceAll(text, "\\\"", "\"");
  ReplaceAll(text, "\\n", "\n");
  return text;
}

// Every msgid of the catalogue but the header's and the help's.
std::set<std::string> CatalogueTexts(const std::string& po) {
  std::set<std::string> texts;
  std::istringstream lines(po);
  std::string line;
  std::string msgid;
  std::string context, next_context;  // msgctxt comes before its msgid
  bool in_msgid = false;
  auto finish = [&] {
    if (!msgid.empty() && context != kHelpContext) texts.insert(msgid);
    msgid.clear();
    in_msgid = false;
  };
  while (std::getline(lines, line)) {
    if (line.starts_with("msgctxt ")) {
      next_context = QuotedPart(line);
      in_msgid = false;
    } else if (line.starts_with("msgid ")) {
      finish();
      context = next_context;
      next_context.clear();
      msgid = QuotedPart(line);
      in_msgid = true;
    } else if (line.starts_with("\"") && in_msgid) {
      msgid += QuotedPart(line);
    } else {
      in_msgid = false;
    }
  }
  finish();
  return texts;
}

// The first cell of every row of every table, written as the catalogue
// writes it (its placeholders as %s, a percent sign as %%).
std::set<std::string> DocumentedTexts(const std::string& markdown) {
  std::set<std::string> texts;
  std::istringstream lines(markdown);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.starts_with("| ") || line.starts_with("| Text |")) continue;
    const size_t end = line.find(" |", 2);
    if (end == std::string::npos) continue;
    std::string cell = line.substr(2, end - 2);
    ReplaceAll(cell, "%", "%%");
    for (std::string_view placeholder : kDocumentPlaceholders) ReplaceAll(cell, placeholder, "%s");
    texts.insert(cell);
  }
  return texts;
}

TEST(MessageCatalogue, NamesTheTextsOfDocsMessages) {
  const std::string po = ReadText(kSourceDir + "/po/en.po");
  const std::string docs = ReadText(kSourceDir + "/docs/messages.md");
  ASSERT_FALSE(po.empty());
  ASSERT_FALSE(docs.empty());
  const std::set<std::string> catalogue = CatalogueTexts(po);
  const std::set<std::string> documented = DocumentedTexts(docs);
  for (const std::string& text : catalogue) {
    EXPECT_TRUE(documented.contains(text)) << "in po/en.po, not in docs/messages.md: " << text;
  }
  for (const std::string& text : documented) {
    EXPECT_TRUE(catalogue.contains(text)) << "in docs/messages.md, not in po/en.po: " << text;
  }
}

}  // namespace
