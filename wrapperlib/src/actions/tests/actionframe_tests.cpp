#include "wrapperlib/src/actions/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

namespace Veloran::WrapperLib::Testing
{
TEST(ActionFrame, ElementTableOrder)
{
    const auto& table = ActionFileParsingHelper::GetElementTable();
    ASSERT_EQ(table.size(), 17u);
    EXPECT_STREQ(table.front().mName, "constants");
    EXPECT_STREQ(table.back().mName, "xmlfile_actions");
}
} // namespace Veloran::WrapperLib::Testing
