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
#include "wrapperlib/src/VST3/tests/ProductContent.h"

#include <gtest/gtest.h>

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
        CSingleton<Resources>::GetInstance()->SetResourcesFolder(
            WrapperLib::Testing::ProductContent::Folder().string());
        mComponent = new QuillonController();
        mComponent->SetInstrumentFileName("Corvane DORER");
        mComponent->FindInstrumentFiles();
        ASSERT_EQ(mComponent->initialize(&mContext), Steinberg::kResultOk);
        mComponent->setComponentHandler(&mHandler);
    }
    void TearDown() override
    {
        mComponent->setComponentHandler(nullptr);
        EXPECT_EQ(mComponent->terminate(), Steinberg::kResultOk);
        EXPECT_EQ(mComponent->release(), 0u);
    }
    // Waits for what the message thread does next (no timing margin: the
    // condition is what ends the wait).
    template <class Condition>
    static bool WaitFor(Condition condition)
    {
        return Testing::WaitFor(condition, 20, 2);
    }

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
