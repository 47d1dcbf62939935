// The plug-in module through its VST 2 entry: the chunk a host stores holds
// the component's state and restores it in a fresh instance.

#include "wrapperlib/src/VST2/Vst2Types.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Veloran::WrapperLib::Vst2;
using namespace std::chrono_literals;

// Answers just two questions, the version and the product string; any other opcode gets 0. ptr is
// written only for the product string, where the caller has to supply the buffer.
VstIntPtr TestHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterGetProductString:
        std::strcpy(static_cast<char*>(ptr), "Test Host");
        return 1;
    default:
        return 0;
    }
}

using MainProc = AEffect* (*)(HostCallback);

// Loads the module anew for each test and unloads it afterwards. The entry point and the code
// behind each effect live in that module, so a test has to close its effects before TearDown takes
// the module away.
class Vst2StateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves all functions at once, so a missing symbol fails here with the
        // loader's message and not in the middle of a test.
        mHandle = ::dlopen(VELORAN_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(mHandle, nullptr) << ::dlerror();
        mMain = reinterpret_cast<MainProc>(::dlsym(mHandle, "VSTPluginMain"));
        ASSERT_NE(mMain, nullptr);
        // The second entry name is only looked up, not called: the module has to export both.
        ASSERT_EQ(reinterpret_cast<MainProc>(::dlsym(mHandle, "main")) != nullptr, true);
    }
    void TearDown() override
    {
        // Runs even when an assertion in SetUp stopped it early, hence the check for null.
        if (mHandle != nullptr)
            ::dlclose(mHandle);
    }
    AEffect* Open()
    {
        AEffect* effect = mMain(&TestHost);
        if (effect != nullptr)
            effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        return effect;
    }
    static void Close(AEffect* effect) { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
    static std::vector<std::uint8_t> GetChunk(AEffect* effect)
    {
        void* data = nullptr;
        // The call returns the size and leaves in data an address the plug-in provides. The bytes
        // are copied out, so that they can be used after the effect is closed.
        const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
        if (size <= 0 || data == nullptr)
            return {};
        return std::vector<std::uint8_t>(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    }
    // Takes the chunk by value because the dispatcher wants a writable pointer; the caller's bytes
    // stay as they are.
    static VstIntPtr SetChunk(AEffect* effect, std::vector<std::uint8_t> chunk)
    {
        return effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data(), 0.0f);
    }
    // The state is applied on the module's message thread.
    static bool WaitForValue(AEffect* effect, VstInt32 index, float expected)
    {
        // Polls up to 2000 times with 1 ms between, so it gives up after two seconds at the
        // earliest but returns as soon as the value matches.
        for (int i = 0; i < 2000; ++i)
        {
            if (std::fabs(effect->getParameter(effect, index) - expected) < 1e-6f)
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    void* mHandle = nullptr;
    MainProc mMain = nullptr;
};
} // namespace

TEST_F(Vst2StateTest, ChunkRestoresTheStateInAFreshInstance)
{
    AEffect* first = Open();
    ASSERT_NE(first, nullptr);
    ASSERT_GT(first->numParams, 0);
    // Values that survive a state: every parameter the state keeps.
    const VstInt32 count = std::min<VstInt32>(first->numParams, 8);
    std::vector<float> saved;
    for (VstInt32 i = 0; i < count; ++i)
    {
        // Gives 0.25, 0.3125 and so on up to 0.6875 for index 7: each parameter differs from its
        // neighbours, so values restored to the wrong index show. What is saved is the value read
        // back, not the one sent.
        first->setParameter(first, i, 0.25f + 0.0625f * static_cast<float>(i));
        saved.push_back(first->getParameter(first, i));
    }
    const std::vector<std::uint8_t> chunk = GetChunk(first);
    ASSERT_GT(chunk.size(), 16u);
    // The assertion above keeps begin() + 16 inside the chunk. The rfind from position 0 then
    // tests that the rest starts with the given text.
    const std::string text(chunk.begin() + 16, chunk.end());
    EXPECT_EQ(text.rfind("22 serialization::archive", 0), 0u);
    Close(first);

    AEffect* second = Open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SetChunk(second, chunk), 1);
    int restored = 0;
    for (VstInt32 i = 0; i < count; ++i)
        if (WaitForValue(second, i, saved[static_cast<std::size_t>(i)]))
            ++restored;
    EXPECT_EQ(restored, count);

    // A damaged chunk is refused and changes nothing.
    std::vector<std::uint8_t> damaged = chunk;
    damaged.resize(damaged.size() / 2);
    const float before = second->getParameter(second, 0);
    EXPECT_EQ(SetChunk(second, damaged), 0);
    // A state is applied on another thread, so a wrongly accepted one could still arrive after the
    // call returned; the pause gives it time to show.
    std::this_thread::sleep_for(20ms);
    EXPECT_FLOAT_EQ(second->getParameter(second, 0), before);
    Close(second);
}

// The host's delay compensation reads the engine's latency (the demo engine's
// one block of 64 samples) from the effect as it opens and as it resumes.
TEST_F(Vst2StateTest, TheInitialDelayIsTheEnginesLatency)
{
    AEffect* effect = Open();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->initialDelay, 64);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
    // A value of 1 resumes the effect and 0 suspends it; rate and block size are set before the
    // resume. The delay stays 64 although the host's block is 512.
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(effect->initialDelay, 64);
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    Close(effect);
}
