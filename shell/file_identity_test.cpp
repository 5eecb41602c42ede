/*
 * Checks that a file's identity stays equal while the file is untouched and differs after a
 * change. Each case writes a.bmp, takes its identity, applies one change and takes the identity
 * again through a newly opened handle.
 */
#include "shell/file_identity.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "shell/test_folder.h"

namespace shell {
namespace {

FileIdentity IdentityOf(const std::string& path) {
  file_system::InputFile file;
  int64_t size = 0;
  FileIdentity identity;
  EXPECT_EQ(file_system::OpenForReading(path, file, size), FileOutcome::kNone) << path;
  EXPECT_TRUE(IdentifyOpenFile(file, identity)) << path;
  file_system::Close(file);
  EXPECT_EQ(identity.size, size);
  return identity;
}

TEST(FileIdentity, TellsChangedFilesFromUnchangedOnes) {
  const TestFolder folder;
  const std::vector<uint8_t> bytes(100, 7);
  struct Case {
    const char* what;
    void (*change)(const TestFolder&);
    bool same;
  };
  const Case cases[] = {
      {"read again", [](const TestFolder&) {}, true},
      {"replaced by a copy renamed over it",
       [](const TestFolder& f) {
         // Same size and bytes as the file it replaces, so neither can tell the two apart; the
         // identity must differ by the file itself or its times.
         f.Write("copy", std::vector<uint8_t>(100, 7));
         std::filesystem::rename(f.path() / "copy", f.path() / "a.bmp");
       },
       false},
      {"grown by a byte", [](const TestFolder& f) { f.Write("a.bmp", std::vector<uint8_t>(101, 7)); }, false},
      {"its modification time moved",
       [](const TestFolder& f) {
         // Contents and size stay as they are; only the times can give this change away.
         const auto path = f.path() / "a.bmp";
         std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
       },
       false},
  };
  for (const Case& c : cases) {
    // Written anew for each case, since the one before may have changed it.
    folder.Write("a.bmp", bytes);
    const FileIdentity before = IdentityOf(folder / "a.bmp");
    c.change(folder);
    EXPECT_EQ(IdentityOf(folder / "a.bmp") == before, c.same) << c.what;
  }
}

TEST(FileIdentity, AClosedFileHasNone) {
  FileIdentity identity;
  // A default InputFile holds handle -1, which is refused before the system is asked.
  EXPECT_FALSE(IdentifyOpenFile(file_system::InputFile{}, identity));
}

}  // namespace
}  // namespace shell
