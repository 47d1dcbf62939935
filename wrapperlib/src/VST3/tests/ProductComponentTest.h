#pragma once

// A fixture for tests of the real instrument over the one private copy of the
// product's content (ProductContent), the copy every test of the program
// reads the description from: the description's processors are declared once
// per process, so a second copy could not load. For every test: the shipped
// presets beside the copy and fresh user data that has taken them in; after
// it the test's components are terminated and released and the copy is left
// as it was found.

#include "basictools/CSingleton.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
// A host context that offers nothing.
class EmptyContext final : public Steinberg::FUnknown
{
public:
    virtual ~EmptyContext() = default;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

template <class Component>
class ProductComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        mContent = ProductContent::Folder();
        ASSERT_FALSE(mContent.empty()) << "no copy of the content";
        std::error_code error;
        ASSERT_TRUE(fs::exists(mContent / "x64" / "demoengine.so", error)) << "demoengine.so not built";
        mShipped = ProductContent::Root() / "preset";
        mUserData = ProductContent::Root() / "data" / "Veloran";
        mUserPresets = mUserData / "Presets";
        ClearWhatTestsWrite();
        fs::create_directories(mShipped);
        fs::copy(fs::path(CONTENT_DIR) / "Presets" / "Corvane DORER", mShipped / "Corvane DORER",
                 fs::copy_options::recursive);
        // The user's presets folder takes the shipped presets in once per
        // process on its own, so here for every test.
        JuceVeloranLib::SyncShippedPresets(mShipped.string(), mUserPresets.string());
        for (const auto& entry : fs::recursive_directory_iterator(mShipped))
            EXPECT_TRUE(!entry.is_regular_file() ||
                        fs::exists(mUserPresets / entry.path().lexically_relative(mShipped)))
                << entry.path();
        // The user's folders are read when the object is made.
        CSingleton<Resources>::DestroyInstance();
    }
    void TearDown() override
    {
        for (Component* component : mComponents)
        {
            BeforeTerminate(*component);
            component->terminate();
            EXPECT_EQ(component->release(), 0u);
        }
        mComponents.clear();
        ClearWhatTestsWrite();
        CSingleton<Resources>::DestroyInstance();
    }
    // Called on each component the test left, before it is terminated.
    virtual void BeforeTerminate(Component&) {}

    void WriteGui(const std::string& text) const
    {
        std::ofstream(mContent / "Corvane DORER_gui.xml", std::ios::trunc) << text;
    }
    // A component over the copy (of a class derived from the fixture's own
    // where a test needs one).
    template <class Made = Component>
    Made* Make()
    {
        CSingleton<Resources>::GetInstance()->SetResourcesFolder(mContent.string());
        auto* component = new Made();
        Inside(*component).SetInstrumentFileName("Corvane DORER");
        component->FindInstrumentFiles();
        mComponents.push_back(component);
        return component;
    }
    template <class Made = Component>
    Made* MakeInitialized()
    {
        Made* component = Make<Made>();
        EXPECT_EQ(component->initialize(&mContext), Steinberg::kResultOk);
        return component;
    }
    void Terminate(Component* component)
    {
        EXPECT_EQ(component->terminate(), Steinberg::kResultOk);
        EXPECT_EQ(component->release(), 0u);
        mComponents.erase(std::find(mComponents.begin(), mComponents.end(), component));
    }

    static void OnMessageThread(const std::function<void()>& work) { PluginMessageLoop::GetInstance().RunLocked(work); }
    // The host states a component still has to apply, within the limit.
    static bool WaitApplied(BaseController& component, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Inside(component).GetPendingHostStateCount() != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Inside(component).GetPendingHostStateCount() == 0;
    }

    std::filesystem::path mContent;
    // The shipped presets, beside the resources folder.
    std::filesystem::path mShipped;
    // The user's "Veloran" data folder, and the presets folder in it.
    std::filesystem::path mUserData;
    std::filesystem::path mUserPresets;
    EmptyContext mContext;
    std::vector<Component*> mComponents;

private:
    // What initialised components, the legacy migration and the tests
    // themselves leave behind.
    void ClearWhatTestsWrite() const
    {
        std::error_code ignored;
        for (const char* written : {"tmp", "projects", "ProjectsBackup.zip"})
            std::filesystem::remove_all(mContent / written, ignored);
        std::filesystem::remove_all(mShipped, ignored);
        std::filesystem::remove_all(mUserData, ignored);
        std::filesystem::copy_file(std::filesystem::path(CONTENT_DIR) / "Corvane DORER_gui.xml",
                                   mContent / "Corvane DORER_gui.xml",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
};
} // namespace Veloran::WrapperLib::Testing
