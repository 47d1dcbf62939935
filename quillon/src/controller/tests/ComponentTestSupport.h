#pragma once

// What the tests over the product's real component share: the component
// started with the product's instrument and handlers that record what the
// host is told, and a GUI built over it from GUI XML that the test writes.

#include "basictools/Resources.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "quillon/src/controller/QuillonController.h"
#include "quillon/src/controller/tests/EditorTestSupport.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/EditTestSupport.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

namespace Veloran::Quillon::Testing
{
class ComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Start(&mContext);
        if (!HasFatalFailure())
            mComponent->setComponentHandler(&mHandler);
    }
    void TearDown() override { Stop(); }
    // The user's data folder of this test, where the component writes.
    const std::filesystem::path& UserDataFolder() const { return mUserData; }
    // The component over the product's content, with context as its host.
    void Start(Steinberg::FUnknown* context)
    {
        UseOwnUserFolders();
        CSingleton<Resources>::GetInstance()->SetResourcesFolder(
            WrapperLib::Testing::ProductContent::Folder().string());
        mComponent = new QuillonController();
        Inside(*mComponent).SetInstrumentFileName("Corvane DORER");
        mComponent->FindInstrumentFiles();
        ASSERT_EQ(mComponent->initialize(context), Steinberg::kResultOk);
    }
    void Stop()
    {
        if (mComponent == nullptr)
            return;
        mComponent->setComponentHandler(nullptr);
        EXPECT_EQ(mComponent->terminate(), Steinberg::kResultOk);
        EXPECT_EQ(mComponent->release(), 0u);
        mComponent = nullptr;
    }
    // What an instance writes in the user's folders (the presets database,
    // preferences, MIDI configurations) would reach the next test of the
    // program: each test has folders of its own, kept until the process ends.
    // The resources singleton reads the data folder when it is made, so it is
    // made again over them.
    void UseOwnUserFolders()
    {
        std::filesystem::create_directories(mUserData);
        std::filesystem::create_directories(mUserConfig);
        // Work the message thread still has reads them: not meanwhile.
        WrapperLib::PluginMessageLoop::GetInstance().RunLocked([this] {
            ::setenv("XDG_DATA_HOME", mUserData.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", mUserConfig.c_str(), 1);
            CSingleton<Resources>::DestroyInstance();
        });
    }
    static std::filesystem::path NextUserFolders()
    {
        static int tests = 0;
        return WrapperLib::Testing::ProductContent::Root() / "users" / std::to_string(++tests);
    }
    // The content's fonts are made at build time: the bundle has them, and
    // an editor that paints text needs them.
    static void CopyBundleFonts()
    {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::copy(fs::path(VELORAN_BUNDLE_DIR) / "Contents" / "resources" / "fonts",
                 WrapperLib::Testing::ProductContent::Folder() / "fonts",
                 fs::copy_options::recursive | fs::copy_options::skip_existing, error);
    }
    // Waits for what the message thread does next (no timing margin: the
    // condition is what ends the wait).
    template <class Condition>
    static bool WaitFor(Condition condition, int seconds = 20)
    {
        return Testing::WaitFor(condition, seconds, 2);
    }

    const std::filesystem::path mUserFolders = NextUserFolders();
    const std::filesystem::path mUserData = mUserFolders / "data";
    const std::filesystem::path mUserConfig = mUserFolders / "config";
    QuillonController* mComponent = nullptr;
    WrapperLib::Testing::RecordingHandler mContext;
    WrapperLib::Testing::RecordingHandler mHandler;
};

// The component with the GUI of Gui() built over it; the GUI XML is written
// into a folder of the test's own, named after folderPrefix and the test.
class BuiltGuiTest : public ComponentTest
{
protected:
    explicit BuiltGuiTest(std::string folderPrefix) : mFolderPrefix(std::move(folderPrefix)) {}

    virtual std::string Gui() const = 0;
    virtual std::unique_ptr<WrapperLib::RidedUIBuilder> MakeBuilder()
    {
        return std::make_unique<WrapperLib::RidedUIBuilder>(*mComponent, mRoot.get(), 0);
    }

    void SetUp() override
    {
        ComponentTest::SetUp();
        if (HasFatalFailure())
            return;
        const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
        mFolder = std::filesystem::temp_directory_path() /
                  (mFolderPrefix + "_" + std::to_string(run.random_seed()) + "_" + run.current_test_info()->name());
        std::filesystem::create_directories(mFolder);
        const std::filesystem::path gui = mFolder / "gui.xml";
        std::ofstream(gui) << Gui();
        bool built = false;
        WrapperLib::PluginMessageLoop::GetInstance().RunLocked([&] {
            mRoot = std::make_unique<JuceVeloranLib::DeclarativeUI::ViewComp>();
            mRoot->setSize(100, 100);
            mBuilder = MakeBuilder();
            built = mBuilder->BuildUI(gui.string());
        });
        ASSERT_TRUE(built) << mBuilder->GetLastError();
    }
    void TearDown() override
    {
        WrapperLib::PluginMessageLoop::GetInstance().RunLocked([this] {
            mBuilder.reset();
            if (mRoot)
                mRoot->ClearSmartChildren();
            mRoot.reset();
        });
        ComponentTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    std::uint32_t Id(const std::string& name)
    {
        bool internal = false;
        return mBuilder->GetParamIdx("test", name, internal);
    }

    std::filesystem::path mFolder;
    std::unique_ptr<JuceVeloranLib::DeclarativeUI::ViewComp> mRoot;
    std::unique_ptr<WrapperLib::RidedUIBuilder> mBuilder;

private:
    std::string mFolderPrefix;
};
} // namespace Veloran::Quillon::Testing
