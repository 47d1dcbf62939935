// The components these tests initialise write their preferences, MIDI
// configurations, presets and database into the user's folders: the whole
// run gets a temporary home, never the real one. Suites with folders of their
// own set them over this one.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace
{
class TemporaryUserFolders : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "veloran_vst3_tests_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        mRoot = pattern;
        ::setenv("XDG_DATA_HOME", (mRoot + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (mRoot + "/config").c_str(), 1);
        ::setenv("XDG_DESKTOP_DIR", (mRoot + "/desktop").c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code error;
        if (!mRoot.empty())
            std::filesystem::remove_all(mRoot, error);
    }

private:
    std::string mRoot;
};

[[maybe_unused]] ::testing::Environment* const kTemporaryUserFolders =
    ::testing::AddGlobalTestEnvironment(new TemporaryUserFolders);
} // namespace
