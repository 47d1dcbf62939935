#include "wrapperlib/src/NKS/NKSHostNotifier.h"
#include "wrapperlib/src/NKS/tests/Inside.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using Veloran::HandleHostCall;
using Veloran::NKSHostNotifier;

using Veloran::Inside;

namespace
{
constexpr std::int32_t Code(const char tag[2], std::uint16_t number)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) << 24) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 16) | number);
}

struct CallCase
{
    const char* mTag;
    std::uint16_t mNumber;
    std::intptr_t mValue;
    bool mWithPointer;
    std::int32_t mResult;
    // Bytes expected at the pointer afterwards (the buffer starts filled with 0xAA).
    std::vector<std::uint8_t> mWritten;
    const char* mOutput;
    bool mSetsViewMode;
};

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

class HandleHostCallTable : public ::testing::TestWithParam<CallCase>
{};

TEST_P(HandleHostCallTable, AnswersAsTheTableSays)
{
    const CallCase& c = GetParam();
    NKSHostNotifier notifier;
    std::array<std::uint8_t, 16> buffer{};
    buffer.fill(0xAA);
    // Values the host sets are read from the buffer.
    if (std::string(c.mTag) == "ni")
    {
        std::memset(buffer.data(), 0, 8);
        buffer[0] = c.mNumber == 13 ? 2 : 0x2A;
    }
    const auto before = buffer;
    testing::internal::CaptureStdout();
    const std::int32_t result =
        HandleHostCall(notifier, Code(c.mTag, c.mNumber), c.mValue, c.mWithPointer ? buffer.data() : nullptr);
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(result, c.mResult);
    EXPECT_EQ(output, c.mOutput);
    EXPECT_EQ(Inside(notifier).IsViewModeSet(), c.mSetsViewMode);
    if (c.mWritten.empty())
    {
        EXPECT_EQ(buffer, before);
    }
    else
    {
        EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + c.mWritten.size()), c.mWritten);
        for (size_t i = c.mWritten.size(); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], before[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, HandleHostCallTable,
    ::testing::Values(CallCase{"NI", 12, 0, true, 1, Bytes({3, 0, 0, 0}), "", false},
                      CallCase{"NI", 13, 0, true, 1, Bytes({0, 0, 0, 0}), "", false},
                      CallCase{"NI", 28, 0, true, 1, Bytes({1}), "", false},
                      CallCase{"NI", 32, 0, true, 1, Bytes({1, 0, 0, 0, 0, 0, 0, 0}), "", false},
                      CallCase{"NI", 22, 0, true, 0, {}, "", false}, CallCase{"NI", 12, 0, false, 0, {}, "", false},
                      CallCase{"Ni", 12, 0, true, 1, Bytes({4, 0, 0, 0, 0, 0, 0, 0, 0}), "", false},
                      CallCase{"Ni", 13, 0, true, 1, Bytes({4, 0, 0, 0, 0, 0, 0, 0, 1}), "", false},
                      CallCase{"Ni", 22, 0, true, 1, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0}), "", false},
                      CallCase{"Ni", 28, 0, true, 1, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0}), "", false},
                      CallCase{"Ni", 32, 0, true, 1, Bytes({8, 0, 0, 0, 0, 0, 0, 0, 1}), "", false},
                      CallCase{"Ni", 32, 0, false, 1, {}, "", false}, CallCase{"Ni", 14, 0, true, 0, {}, "", false},
                      CallCase{"ni", 13, 4, true, 1, {}, "Set the plugin to compact view\n", true},
                      CallCase{"ni", 13, 8, true, 0, {}, "", false}, CallCase{"ni", 13, 4, false, 0, {}, "", false},
                      CallCase{"ni", 32, 8, true, 1, {}, "Current host version is: 42\n", false},
                      CallCase{"ni", 32, 4, true, 0, {}, "", false}, CallCase{"ni", 12, 4, true, 0, {}, "", false},
                      CallCase{"KI", 12, 0, true, 0, {}, "", false}, CallCase{"XY", 12, 0, true, 0, {}, "", false}));

TEST(NKSHostNotifier, ViewModeTexts)
{
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {2, "compact"}, {1, "big"}, {0, "not embedded"}, {5, "not embedded"}, {-1, "not embedded"}};
    for (const auto& [mode, text] : cases)
    {
        NKSHostNotifier notifier;
        std::int32_t value = mode;
        testing::internal::CaptureStdout();
        EXPECT_EQ(HandleHostCall(notifier, Code("ni", 13), 4, &value), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Set the plugin to " + text + " view\n");
        EXPECT_TRUE(Inside(notifier).IsViewModeSet());
    }
}

TEST(NKSHostNotifier, HostVersionIsUnsigned64)
{
    NKSHostNotifier notifier;
    std::uint64_t version = 0xFFFFFFFFFFFFFFFFull;
    testing::internal::CaptureStdout();
    EXPECT_EQ(HandleHostCall(notifier, Code("ni", 32), 8, &version), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Current host version is: 18446744073709551615\n");
}

// A VST 3 host context's NKS interface.
class FakeVst3Host : public nks::INKS1Host
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, nks::INKS1Host::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            addRef();
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }
    Steinberg::TPtrInt PLUGIN_API NotifyPlugInCode(Steinberg::int32 code, Steinberg::int32 size, void* data,
                                                   float option) override
    {
        mCodes.push_back(code);
        mData.emplace_back(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        mOptions.push_back(option);
        return mAnswer;
    }

    Steinberg::uint32 mRefs = 1;
    Steinberg::TPtrInt mAnswer = 1;
    std::vector<std::int32_t> mCodes;
    std::vector<std::vector<std::uint8_t>> mData;
    std::vector<float> mOptions;
};

TEST(NKSHostNotifier, InterfaceIdIsTheHostExtensions)
{
    Steinberg::FUID expected;
    ASSERT_TRUE(expected.fromRegistryString("{66CE0222-EF12-4867-A29B-88E1F6565E61}"));
    EXPECT_EQ(Steinberg::FUID::fromTUID(nks::INKS1Host::iid), expected);
}

TEST(NKSHostNotifier, SendsCodesToTheVst3HostWithTheirBytes)
{
    FakeVst3Host host;
    {
        NKSHostNotifier notifier;
        notifier.SetVst3HostInterface(&host);
        EXPECT_EQ(host.mRefs, 2u);
        notifier.NotifyHostCode20(7, 9);
        notifier.NotifyHostCode19(1, 2);
        notifier.NotifyHostCode22(5);
        host.mAnswer = 0;
        EXPECT_FALSE(notifier.SendToHost(3, nullptr, 0));
    }
    EXPECT_EQ(host.mRefs, 1u);
    ASSERT_EQ(host.mCodes.size(), 4u);
    EXPECT_EQ(host.mCodes[0], Code("KI", 20));
    EXPECT_EQ(host.mCodes[1], Code("KI", 19));
    EXPECT_EQ(host.mCodes[2], Code("KI", 22));
    EXPECT_EQ(host.mData[0], Bytes({7, 9}));
    EXPECT_EQ(host.mData[1], Bytes({1, 2}));
    EXPECT_EQ(host.mData[2], Bytes({5}));
    EXPECT_EQ(host.mOptions[0], 0.0f);
}

TEST(NKSHostNotifier, ReplacingTheVst3InterfaceReleasesTheOldOne)
{
    FakeVst3Host first;
    FakeVst3Host second;
    NKSHostNotifier notifier;
    notifier.SetVst3HostInterface(&first);
    notifier.SetVst3HostInterface(&second);
    EXPECT_EQ(first.mRefs, 1u);
    EXPECT_EQ(second.mRefs, 2u);
    notifier.SetVst3HostInterface(nullptr);
    EXPECT_EQ(second.mRefs, 1u);
    EXPECT_EQ(Inside(notifier).GetVst3HostInterface(), nullptr);
}

// The VST 2 side: one host callback recording its calls.
struct Vst2Call
{
    std::int32_t mOpcode;
    std::int32_t mIndex;
    std::intptr_t mValue;
    std::string mText;
};
std::vector<Vst2Call> gVst2Calls;
std::intptr_t gCanDoAnswer = 1;
std::intptr_t gVendorAnswer = 1;

std::intptr_t FakeHostCallback(Veloran::NKS::Vst2EffectRecord*, std::int32_t opcode, std::int32_t index,
                               std::intptr_t value, void* ptr, float)
{
    Vst2Call call{opcode, index, value, {}};
    if (opcode == Veloran::NKS::kVst2OpcodeCanDo && ptr)
        call.mText = static_cast<const char*>(ptr);
    gVst2Calls.push_back(call);
    return opcode == Veloran::NKS::kVst2OpcodeCanDo ? gCanDoAnswer : gVendorAnswer;
}

class FakeVst2Effect : public Veloran::NKS::IVst2Effect
{
public:
    bool HasEditor() const override { return mHasEditor; }
    Veloran::NKS::Vst2EffectRecord* GetEffectRecord() override { return nullptr; }
    bool mHasEditor = true;
};

class NKSVst2 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gVst2Calls.clear();
        gCanDoAnswer = 1;
        gVendorAnswer = 1;
        mNotifier.SetVst2Effect(&mEffect);
        mNotifier.SetVst2HostCallback(&FakeHostCallback);
    }
    FakeVst2Effect mEffect;
    NKSHostNotifier mNotifier;
};

TEST_F(NKSVst2, AsksTheHostFirstThenSendsTheVendorCall)
{
    std::uint8_t data[2] = {1, 2};
    EXPECT_TRUE(mNotifier.SendToHost(20, data, 2));
    ASSERT_EQ(gVst2Calls.size(), 2u);
    EXPECT_EQ(gVst2Calls[0].mOpcode, Veloran::NKS::kVst2OpcodeCanDo);
    EXPECT_EQ(gVst2Calls[0].mText, "NIMKPIVendorSpecificCallbacks");
    EXPECT_EQ(gVst2Calls[1].mOpcode, 35);
    EXPECT_EQ(gVst2Calls[1].mIndex, Code("KI", 20));
    EXPECT_EQ(gVst2Calls[1].mValue, 2);
}

TEST_F(NKSVst2, OnlyAnAnswerOfOneCountsAsSent)
{
    gVendorAnswer = 2;
    EXPECT_FALSE(mNotifier.SendToHost(20, nullptr, 0));
}

TEST_F(NKSVst2, HostWithoutTheCallbacksIsNotCalled)
{
    for (const std::intptr_t answer : {std::intptr_t(0), std::intptr_t(-1)})
    {
        gVst2Calls.clear();
        gCanDoAnswer = answer;
        EXPECT_FALSE(mNotifier.SendToHost(20, nullptr, 0));
        ASSERT_EQ(gVst2Calls.size(), 1u);
        EXPECT_EQ(gVst2Calls[0].mOpcode, Veloran::NKS::kVst2OpcodeCanDo);
    }
}

TEST_F(NKSVst2, EffectWithoutEditorSendsNothing)
{
    mEffect.mHasEditor = false;
    EXPECT_FALSE(mNotifier.SendToHost(20, nullptr, 0));
    EXPECT_TRUE(gVst2Calls.empty());
}

TEST_F(NKSVst2, Vst3InterfaceGoesFirst)
{
    FakeVst3Host host;
    mNotifier.SetVst3HostInterface(&host);
    EXPECT_TRUE(mNotifier.SendToHost(22, nullptr, 0));
    EXPECT_TRUE(gVst2Calls.empty());
    EXPECT_EQ(host.mCodes.size(), 1u);
    mNotifier.SetVst3HostInterface(nullptr);
}

TEST(NKSHostNotifier, NoHostPathSendsNothing)
{
    NKSHostNotifier notifier;
    EXPECT_FALSE(notifier.SendToHost(20, nullptr, 0));
    FakeVst2Effect effect;
    notifier.SetVst2Effect(&effect);
    EXPECT_FALSE(notifier.SendToHost(20, nullptr, 0));
}
} // namespace
