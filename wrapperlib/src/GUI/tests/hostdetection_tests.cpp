// Which application hosts the plug-in, from the executable's path.

#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Veloran::WrapperLib;

struct Case
{
    const char* mPath;
    int mCode;
};

class HostDetectionTest : public ::testing::TestWithParam<Case>
{};

TEST_P(HostDetectionTest, PathGivesItsCode)
{
    EXPECT_EQ(DetectHostApplicationFromPath(GetParam().mPath), GetParam().mCode) << GetParam().mPath;
}

INSTANTIATE_TEST_SUITE_P(Rules, HostDetectionTest,
                         ::testing::Values(
                             // No rule names version 9; "Live " matches the file name.
                             Case{"C:\\Program Files\\Ableton\\Ableton Live 9 Suite.exe", 4},
                             Case{"/opt/Ableton/Live 8.1.exe", 3}, Case{"Cubase5.exe", 23},
                             Case{"Cubase LE AI Elements 8.exe", 27}, Case{"Cubase8.exe", 27},
                             // Case is ignored.
                             Case{"FL64.exe", 15}, Case{"flstudio.exe", 15}, Case{"Samplitude.exe", 17},
                             // "reaper" comes before the loose "Sam" and "FL".
                             Case{"/usr/local/bin/reaper", 21}, Case{"Reaper.exe", 21}, Case{"Renoise.exe", 0},
                             // Versions in the install folder are looked for in the whole path.
                             Case{"C:\\Cakewalk\\SONAR 8 Producer\\SONARPDR.exe", 11},
                             Case{"/opt/Tracktion 3/tracktion", 39}, Case{"/opt/Steinberg/WaveLab 7/WaveLab.bin", 34},
                             // A folder name alone matches nothing that looks at the file name.
                             Case{"/home/user/Bitwig Studio/launcher", 0}, Case{"/opt/bitwig-studio/bitwig-studio", 10},
                             Case{"/usr/bin/Corvane DORER", 9}, Case{"/usr/bin/Waveform 12", 47}, Case{"", 0},
                             // Non-ASCII bytes are compared as they are.
                             Case{"/opt/\xC3\x84rdour/\xC3\xA4rdour", 0}));

TEST(HostDetection, NamesAndFamilies)
{
    EXPECT_EQ(GetHostName(47), "Waveform");
    EXPECT_EQ(GetHostName(9), "Standalone Veloran");
    EXPECT_EQ(GetHostName(24), "Steinberg Cubase 5 Bridged");
    // 0 names the running process's file.
    EXPECT_EQ(GetHostName(0), "wrapperlib_gui_tests");
    EXPECT_EQ(GetHostName(99), "wrapperlib_gui_tests");
    EXPECT_TRUE(IsAbletonLiveHost(1));
    EXPECT_TRUE(IsAbletonLiveHost(4));
    EXPECT_FALSE(IsAbletonLiveHost(5));
    EXPECT_TRUE(IsCubaseHost(22));
    EXPECT_TRUE(IsCubaseHost(27));
    EXPECT_FALSE(IsCubaseHost(28));
    EXPECT_TRUE(IsSonarHost(11));
    EXPECT_FALSE(IsSonarHost(13));
    EXPECT_EQ(DetectHostApplication(), 0) << "the test program is no known host";
}
} // namespace
