/*
 * Pins the limit as inclusive: 12582912 bytes leave the message alone, one more adds the note,
 * even to failure messages.
 */
#include "reelpack/range_note.h"

#include <gtest/gtest.h>

namespace reelpack {
namespace {

TEST(RangeNote, MessageNoteBeyond12MiB) {
  EXPECT_EQ(WithRangeNote("5コマ作成できました", 12582912), "5コマ作成できました");
  EXPECT_EQ(WithRangeNote("5コマ作成できました", 12582913), "5コマ作成できました（データが範囲を超えています）");
  EXPECT_EQ(WithRangeNote("ファイルを作成できませんでした", 20000000),
            "ファイルを作成できませんでした（データが範囲を超えています）");
}

}  // namespace
}  // namespace reelpack
