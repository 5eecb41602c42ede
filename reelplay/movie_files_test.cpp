// Finding the movie's files and joining pieces: names in any letter case,
// the prefix rule, whole files before pieces, and a clear message for every
// missing, wrongly sized or uncounted piece.
#include "reelplay/movie_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/test_folder.h"
#include "shell/test_language.h"
#include "shell/whole_file.h"

namespace reelplay {
namespace {

using Bytes = std::vector<uint8_t>;
// Length of every piece but the last. The cases below sit right at this limit: one byte more is
// refused for any piece, while fewer bytes are accepted only in the last one.
constexpr size_t kPiece = 524288;

// An index of 10 bytes (no entries) with the two piece counts.
Bytes Index(uint8_t movie_pieces, uint8_t sound_pieces) { return Bytes{0, 0, 0, movie_pieces, sound_pieces, 0, 0, 0, 0, 0}; }

// n bytes whose value tells where they came from.
Bytes Marked(size_t n, uint8_t mark) {
  // The values run from mark to mark + 6 and start again, so Marked(300, 1) is 1, 2, ... 7, 1, ...
  // Different marks already differ at byte 0, while equal marks with different lengths agree up to
  // the shorter length. The comparison cases below depend on both.
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(mark + i % 7);
  return bytes;
}

// Builds the expected stream separately from the loader, by appending the parts in the order
// given, so a swapped, repeated or lost piece shows up as a difference.
Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(LocateMovie, TakesTheFolderAndThePrefixFromTheArgument) {
  shell::TestFolder folder;
  // The only file in the folder. The movie names among the cases below do not exist, so they must
  // be accepted by their form alone, while notes.txt passes because it is there.
  folder.Write("notes.txt", {1});
  const std::string dir = folder.path().string();
  struct Case {
    std::string argument;
    std::string folder, prefix;
  };
  // The prefix keeps the letter case of the argument (DEMO stays DEMO), and a piece number such as
  // 03 or 12 does not become part of it. Two spaces after notes.txt do no harm, and a bare mov.bin
  // leaves the folder empty, which means the current one.
  const Case cases[] = {
      {dir, dir + "/", ""},
      {dir + "/", dir + "/", ""},
      {dir + "/mov.bin", dir + "/", ""},
      {dir + "/demomov.bin", dir + "/", "demo"},
      {dir + "/DEMOMOV.BIN", dir + "/", "DEMO"},
      {dir + "/demoIDX00.DAT", dir + "/", "demo"},
      {dir + "/x_idx00.dat", dir + "/", "x_"},
      {dir + "/demowav.bin", dir + "/", "demo"},
      {dir + "/demomov03.BIN", dir + "/", "demo"},
      {dir + "/wav12.bin", dir + "/", ""},
      {dir + "/notes.txt", dir + "/", ""},
      {dir + "/notes.txt  ", dir + "/", ""},
      {"mov.bin", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    MovieLocation location;
    ASSERT_EQ(LocateMovie(c.argument, location), "");
    EXPECT_EQ(location.folder, c.folder);
    EXPECT_EQ(location.prefix, c.prefix);
  }
}

TEST(LocateMovie, RefusesANameThatIsNeitherThereNorAMovieFile) {
  shell::TestFolder folder;
  // Near misses of the piece names: letters where the number belongs, and one digit where two are
  // needed. Neither has the form of a movie file, so it would have to exist, and it does not.
  for (const std::string& name : {std::string("other.txt"), std::string("movAB.BIN"), std::string("mov0.BIN")}) {
    MovieLocation location;
    const std::string message = LocateMovie(folder / name, location);
    EXPECT_NE(message.find(name), std::string::npos) << message;
    EXPECT_NE(message.find(shell::kFileNotFound), std::string::npos) << message;
  }
  MovieLocation location;
  // An empty argument must give some message too; its wording is left open here.
  EXPECT_NE(LocateMovie("", location), "");
}

TEST(LoadMovieFiles, JoinsPiecesInNumberOrderFoundInAnyLetterCase) {
  const shell::EnglishMessagesForTest english;  // the texts below are the English ones
  shell::TestFolder folder;
  // The movie's marks give the value ranges 10 to 16, 50 to 56 and 90 to 96, which do not overlap,
  // so each byte shows its piece. Only the last piece may be short, hence 1,234 bytes there.
  const std::vector<Bytes> movie = {Marked(kPiece, 10), Marked(kPiece, 50), Marked(1234, 90)};
  const std::vector<Bytes> sound = {Marked(kPiece, 3), Marked(99, 7)};
  // Every name is spelled with its own mix of cases, and one has even its prefix in capitals, so a
  // lookup by exact spelling would miss some of them on a file system that tells cases apart.
  folder.Write("demoidx00.dat", Index(3, 2));
  folder.Write("demoMOV00.bin", movie[0]);
  folder.Write("demomov01.BIN", movie[1]);
  folder.Write("DEMOMOV02.BIN", movie[2]);
  folder.Write("demowav00.BIN", sound[0]);
  folder.Write("demowav01.BIN", sound[1]);

  MovieLocation location;
  // The argument is the second piece, yet it stands for the whole movie: only its prefix "demo" is
  // used, and joining still begins at piece 00.
  ASSERT_EQ(LocateMovie(folder / "demomov01.BIN", location), "");
  MovieFiles files;
  ASSERT_EQ(LoadMovieFiles(location, files), "");
  EXPECT_TRUE(files.movie.from_pieces);
  EXPECT_EQ(files.movie.paths.size(), 3u);
  EXPECT_EQ(files.movie.bytes, Join(movie));
  EXPECT_TRUE(files.sound.present);
  EXPECT_TRUE(files.sound.from_pieces);
  EXPECT_EQ(files.sound.bytes, Join(sound));
  // No whole stream lies beside the pieces and none goes beyond the counts, so there is nothing to
  // note. The position checked next is 524,288 + 5 = 524,293, which falls on byte 5 of the second
  // piece.
  EXPECT_TRUE(files.notes.empty());
  // Positions are named by piece.
  EXPECT_NE(DescribeStreamByte(files.movie, kPiece + 5).find("mov01.BIN byte 5 (stream byte 524,293)"), std::string::npos)
      << DescribeStreamByte(files.movie, kPiece + 5);
}

// The player reads the pieces: they are played, the whole files compared with them.
TEST(LoadMovieFiles, PlaysThePiecesAndComparesTheWholeStreams) {
  const shell::EnglishMessagesForTest english;  // the texts below are the English ones
  struct Case {
    Bytes whole_movie, piece;
    const char* note;
  };
  // In the second case both hold the same pattern and the pieces simply end first, so the
  // difference begins at byte 200, the shorter length. In the third the marks differ, so it begins
  // at byte 0.
  const Case cases[] = {
      {Marked(300, 1), Marked(300, 1), "mov.bin holds the same bytes as the pieces"},
      {Marked(300, 1), Marked(200, 1), "mov.bin (300 bytes) DIFFERS from the pieces (200 bytes) from byte 200 on"},
      {Marked(300, 1), Marked(300, 2), "mov.bin (300 bytes) DIFFERS from the pieces (300 bytes) from byte 0 on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    shell::TestFolder folder;
    folder.Write("IDX00.DAT", Index(1, 1));
    folder.Write("mov.bin", c.whole_movie);
    folder.Write("mov00.BIN", c.piece);
    folder.Write("wav.bin", Marked(50, 3));
    folder.Write("wav00.BIN", Marked(50, 3));
    MovieLocation location;
    ASSERT_EQ(LocateMovie(folder.path().string(), location), "");
    MovieFiles files;
    ASSERT_EQ(LoadMovieFiles(location, files), "");
    EXPECT_TRUE(files.movie.from_pieces);
    // The piece's bytes are what is loaded even when mov.bin differs; the difference gives a note
    // and not a failure.
    EXPECT_EQ(files.movie.bytes, c.piece);
    EXPECT_TRUE(files.sound.from_pieces);
    // One note for each stream, the movie's before the sound's; the checks below rely on that
    // order.
    ASSERT_EQ(files.notes.size(), 2u);
    EXPECT_NE(files.notes[0].find(c.note), std::string::npos) << files.notes[0];
    EXPECT_NE(files.notes[1].find("wav.bin holds the same bytes as the pieces"), std::string::npos) << files.notes[1];
  }
}

// Before bankcut: the index counts movie pieces but none is there, and no sound pieces.
TEST(LoadMovieFiles, ReadsWholeStreamsNotCutYet) {
  const shell::EnglishMessagesForTest english;  // the texts below are the English ones
  shell::TestFolder folder;
  // The movie count is 1 without a mov00.BIN, so the whole stream is used. The sound count is 0,
  // so wav.bin is used although a wav00.BIN exists.
  folder.Write("IDX00.DAT", Index(1, 0));
  folder.Write("mov.bin", Marked(300, 1));
  folder.Write("wav.bin", Marked(50, 3));
  folder.Write("wav00.BIN", Marked(50, 3));  // not counted
  MovieLocation location;
  ASSERT_EQ(LocateMovie(folder.path().string(), location), "");
  MovieFiles files;
  ASSERT_EQ(LoadMovieFiles(location, files), "");
  EXPECT_FALSE(files.movie.from_pieces);
  EXPECT_EQ(files.movie.bytes, Marked(300, 1));
  EXPECT_FALSE(files.sound.from_pieces);
  EXPECT_EQ(files.sound.bytes, Marked(50, 3));
  // Only the uncounted sound piece earns a note. Falling back to mov.bin because the counted piece
  // is absent is not reported.
  ASSERT_EQ(files.notes.size(), 1u);
  EXPECT_NE(files.notes[0].find("wav00.BIN and any later piece: not read"), std::string::npos) << files.notes[0];
}

TEST(LoadMovieFiles, NoSoundIsNoProblem) {
  shell::TestFolder folder;
  // A sound count of 0 goes with the missing wav.bin; a count above 0 would call for sound pieces
  // or a whole file that fits it.
  folder.Write("IDX00.DAT", Index(1, 0));
  folder.Write("mov.bin", Marked(300, 1));
  MovieLocation location;
  ASSERT_EQ(LocateMovie(folder.path().string(), location), "");
  MovieFiles files;
  ASSERT_EQ(LoadMovieFiles(location, files), "");
  EXPECT_FALSE(files.sound.present);
  EXPECT_TRUE(files.sound.bytes.empty());
}

TEST(LoadMovieFiles, NotesAPieceBeyondTheCount) {
  shell::TestFolder folder;
  folder.Write("IDX00.DAT", Index(1, 0));
  // With a count of 1 this is also the last piece, so 300 bytes are allowed.
  folder.Write("mov00.BIN", Marked(300, 1));
  folder.Write("mov01.BIN", Marked(300, 2));  // left over from a longer movie
  MovieLocation location;
  ASSERT_EQ(LocateMovie(folder.path().string(), location), "");
  MovieFiles files;
  ASSERT_EQ(LoadMovieFiles(location, files), "");
  // Were the uncounted piece joined as well, the stream would be 600 bytes long.
  EXPECT_EQ(files.movie.bytes, Marked(300, 1));
  ASSERT_EQ(files.notes.size(), 1u);
  EXPECT_NE(files.notes[0].find("mov01.BIN"), std::string::npos);
}

// Each case: the files of the folder and what the message must name.
struct BadCase {
  // Label for the trace, so that a failure tells which case it was.
  const char* what;
  std::vector<std::pair<std::string, Bytes>> files;
  // Every part must occur, in any order, which leaves the rest of the wording free to change.
  std::vector<std::string> expected;  // parts of the message
};

TEST(LoadMovieFiles, NamesTheFileAndWhatWasExpected) {
  const shell::EnglishMessagesForTest english;  // the texts below are the English ones
  // Each case has one fault, and the expected parts name the file at fault and the numbers behind
  // it. The sound cases carry a sound mov.bin of 10 bytes so that the movie does not fail first. A
  // wav.bin of 100 bytes fills one piece, which contradicts a count of 3.
  const BadCase cases[] = {
      {"no index", {{"mov.bin", Marked(10, 0)}}, {"IDX00.DAT", std::string(shell::kFileNotFound)}},
      {"index too short", {{"IDX00.DAT", Bytes(7, 0)}, {"mov.bin", Marked(10, 0)}}, {"IDX00.DAT", "10"}},
      {"index too long", {{"IDX00.DAT", Bytes(70000, 0)}, {"mov.bin", Marked(10, 0)}}, {"IDX00.DAT", "70,000 bytes"}},
      {"no movie at all", {{"IDX00.DAT", Index(0, 0)}}, {"mov.bin", "counts no movie pieces"}},
      {"a middle piece missing",
       {{"IDX00.DAT", Index(3, 0)}, {"mov00.BIN", Marked(kPiece, 0)}, {"mov02.BIN", Marked(5, 0)}},
       {"mov01.BIN", std::string(shell::kFileNotFound), "counts 3 mov pieces", "mov00.BIN to mov02.BIN"}},
      {"the last piece missing",
       {{"IDX00.DAT", Index(2, 0)}, {"mov00.BIN", Marked(kPiece, 0)}},
       {"mov01.BIN", "counts 2 mov pieces"}},
      {"a short piece before the last",
       {{"IDX00.DAT", Index(2, 0)}, {"mov00.BIN", Marked(1000, 0)}, {"mov01.BIN", Marked(5, 0)}},
       {"mov00.BIN", "1,000 bytes", "524,288"}},
      {"a long piece before the last",
       {{"IDX00.DAT", Index(2, 0)}, {"mov00.BIN", Marked(kPiece + 1, 0)}, {"mov01.BIN", Marked(5, 0)}},
       {"mov00.BIN", "524,289 bytes"}},
      {"an empty last piece", {{"IDX00.DAT", Index(1, 0)}, {"mov00.BIN", Bytes{}}}, {"mov00.BIN", "0 bytes", "1 to 524,288"}},
      {"an overlong last piece", {{"IDX00.DAT", Index(1, 0)}, {"mov00.BIN", Marked(kPiece + 7, 0)}}, {"mov00.BIN", "524,295 bytes"}},
      {"a sound piece missing",
       {{"IDX00.DAT", Index(1, 2)}, {"mov.bin", Marked(10, 0)}, {"wav00.BIN", Marked(kPiece, 0)}},
       {"wav01.BIN", "counts 2 wav pieces", "byte 4"}},
      {"sound count against wav.bin",
       {{"IDX00.DAT", Index(1, 3)}, {"mov.bin", Marked(10, 0)}, {"wav.bin", Marked(100, 0)}},
       {"IDX00.DAT", "byte 4 counts 3 sound pieces", "wav.bin", "makes 1"}},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, since a file left from the case before could hide a missing one.
    shell::TestFolder folder;
    for (const auto& [name, bytes] : c.files) folder.Write(name, bytes);
    MovieLocation location;
    // Locating by folder succeeds even for a damaged movie; the fault must come from loading.
    ASSERT_EQ(LocateMovie(folder.path().string(), location), "");
    MovieFiles files;
    const std::string message = LoadMovieFiles(location, files);
    ASSERT_NE(message, "");
    for (const std::string& part : c.expected) EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
  }
}

// A damaged movie's message in each language: the Japanese text of the
// program, the English one of the catalogue, the names and numbers the same.
TEST(LoadMovieFiles, SaysWhatIsWrongInTheUsersLanguage) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Bytes>> files;
    std::string japanese, english;  // after the folder, FOLDER/ where it names the folder again
  };
  // Turns a text of the table into the full message. With the prefix "/t/", "IDX00.DAT: ...
  // FOLDER/wav.bin" becomes "/t/IDX00.DAT: ... /t/wav.bin".
  const auto in_folder = [](std::string text, const std::string& prefix) {
    // The search goes on behind the inserted prefix, so a path that itself contains FOLDER/ is not
    // replaced again without end.
    for (size_t at = text.find("FOLDER/"); at != std::string::npos; at = text.find("FOLDER/", at + prefix.size())) {
      text.replace(at, 7, prefix);
    }
    return prefix + text;
  };
  // Here the whole message is compared, not parts of it. The second wav.bin is one byte over a
  // full piece, so it makes 2 pieces against a count of 1.
  const Case cases[] = {
      {"a short piece before the last",
       {{"IDX00.DAT", Index(2, 0)}, {"mov00.BIN", Marked(300000, 0)}, {"mov01.BIN", Marked(5, 0)}},
       "mov00.BIN: 300,000 バイトです。最後以外のピースは 524,288 バイトです（FOLDER/IDX00.DAT は 2 個の mov ピースを数えています（バイト 3））",
       "mov00.BIN: 300,000 bytes; every piece but the last holds 524,288 (FOLDER/IDX00.DAT counts 2 mov pieces (byte 3))"},
      {"one sound piece counted, wav.bin makes one more",
       {{"IDX00.DAT", Index(1, 1)}, {"mov.bin", Marked(10, 0)}, {"wav.bin", Marked(kPiece + 1, 0)}},
       "IDX00.DAT: バイト 4 は 1 個の音のピースを数えていますが、FOLDER/wav.bin（524,289 バイト）は 2 個になります",
       "IDX00.DAT: byte 4 counts 1 sound pieces, but FOLDER/wav.bin (524,289 bytes) makes 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell::TestFolder folder;
    for (const auto& [name, bytes] : c.files) folder.Write(name, bytes);
    MovieLocation location;
    ASSERT_EQ(LocateMovie(folder.path().string(), location), "");
    const std::string prefix = folder.path().string() + "/";
    MovieFiles files;
    {
      // The inner block ends this object's life before the English one is made, so the two
      // language settings do not overlap.
      const shell::JapaneseMessagesForTest japanese;
      EXPECT_EQ(LoadMovieFiles(location, files), in_folder(c.japanese, prefix));
    }
    const shell::EnglishMessagesForTest english;
    EXPECT_EQ(LoadMovieFiles(location, files), in_folder(c.english, prefix));
  }
}

TEST(GroupedNumber, PutsCommasBetweenGroupsOfThree) {
  // The edges: no comma up to 999, none in front of a full first group (524,288), two in an
  // eight-digit number, and a minus sign that does not count as a digit.
  const std::pair<int64_t, const char*> cases[] = {{0, "0"},           {999, "999"},         {1000, "1,000"},
                                                   {524288, "524,288"}, {12582912, "12,582,912"}, {-1234, "-1,234"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(shell::GroupedNumber(n), text);
}

}  // namespace
}  // namespace reelplay
