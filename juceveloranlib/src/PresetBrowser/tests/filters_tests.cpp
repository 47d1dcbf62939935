#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"
#include "juceveloranlib/src/PresetBrowser/tests/FilterTestFakes.h"
#include "juceveloranlib/src/PresetBrowser/tests/ModelTestFixture.h"

using namespace Veloran::JuceVeloranLib;
using namespace Veloran::JuceVeloranLib::Testing;

TEST(FilterNameOrder, UpperCaseSignedBytes)
{
    EXPECT_TRUE(FilterNameLess("abc", "ABD"));
    EXPECT_TRUE(FilterNameLess("ab", "abc"));
    EXPECT_FALSE(FilterNameLess("B", "a"));
    EXPECT_TRUE(FilterNameLess("\xc3\xa9", "A"));
}
