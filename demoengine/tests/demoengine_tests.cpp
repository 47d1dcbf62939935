#include "demoengine/DemoProcessor.h"
#include <gtest/gtest.h>
TEST(DemoEngineBuild, Links) { EXPECT_NE(GetProcessorFactory, nullptr); }
