#include "store/file_fault.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(FaultText, OurWordsForTheCommonCausesTheSystemsForTheRest) {
    EXPECT_EQ(std::string(faultText(ENOSPC)), "ディスクに空きがありません");
    EXPECT_EQ(std::string(faultText(EISDIR)), "フォルダです");
    EXPECT_EQ(std::string(faultText(EXDEV)), "Invalid cross-device link (エラー番号 18)");
}

}  // namespace
