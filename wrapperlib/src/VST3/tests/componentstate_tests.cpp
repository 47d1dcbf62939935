/*
 * Checks how a component saves its state, reads one back and applies it, and how it picks a
 * default preset from a featured list. The state fixture builds an instrument, a component, its
 * preset manager and its message listener in that order and takes them down in reverse. Most tests
 * follow one path: set values, save them to bytes, change the values, restore the bytes, wait
 * until no host state is pending and compare what the parameters hold. A simulated host thread
 * with its own run loop covers the case where the message thread is not free to apply a state. The
 * featured preset tests need no component: they write lists and files below a temporary folder and
 * call static functions on them.
 */
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Midi/MidiAssignmentConfig.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST2/Vst2Records.h"
#include "wrapperlib/src/VST2/Vst2Streams.h"
#include "wrapperlib/src/VST2/testing/Vst2RecordFiles.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/HostStateReader.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/LockedLog.h"

#include "pluginterfaces/gui/iplugview.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using namespace std::chrono_literals;
using JuceVeloranLib::PresetData;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Testing::InstrumentDescBuilder;

// Accepts at most `limit` bytes per write.
class ShortWriteStream final : public Vst2WriteStream
{
public:
    explicit ShortWriteStream(Steinberg::int32 limit) : mLimit(limit) {}
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override
    {
        // The caller is told the capped count through numBytesWritten, so a short write can be
        // noticed only by comparing that count with the size asked for, not by the result code.
        return Vst2WriteStream::write(buffer, std::min(numBytes, mLimit), numBytesWritten);
    }

private:
    Steinberg::int32 mLimit;
};

// A component with its preset manager and a message listener, as after initialize.
class StateComponent : public BaseController
{
public:
    // The listener is created and destroyed on the message thread, under the same lock the posted
    // states are applied under. Without it, a state posted to the message thread has nobody to
    // receive it.
    void StartListener()
    {
        PluginMessageLoop::GetInstance().RunLocked(
            [this] { mMessageListener = std::make_unique<BaseControllerMessageListener>(this); });
    }
    void StopListener()
    {
        PluginMessageLoop::GetInstance().RunLocked([this] { mMessageListener.reset(); });
    }
    // The preset manager of initialize.
    void StartPresetManager()
    {
        PluginMessageLoop::GetInstance().RunLocked([this] { InitPresetManager(); });
    }
    void StopPresetManager()
    {
        PluginMessageLoop::GetInstance().RunLocked([this] { TerminatePresets(); });
    }
    // Counts each attempt to apply a state that comes through the virtual call, including those
    // the base class then refuses. A call qualified with BaseController skips the count.
    bool setStateFromPresetData(PresetData& data, bool honourModifiedMark) override
    {
        ++mApplied;
        return BaseController::setStateFromPresetData(data, honourModifiedMark);
    }
    int mApplied = 0;
};

class ComponentStateTest : public ::testing::Test
{
protected:
    // Later tests rely on these start values: Vst0 to Vst3 hold 0, 0.25, 0.5 and 0.75, Int0 to
    // Int2 hold 0, 0.1 and 0.2, and Volatile holds 0.5.
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        for (int i = 0; i < 4; ++i)
            builder.AddContinuous("Vst" + std::to_string(i), 0.25f * static_cast<float>(i)).mFlags |=
                kParamFlagSavedInState;
        for (int i = 0; i < 3; ++i)
            builder.AddContinuous("Int" + std::to_string(i), 0.1f * static_cast<float>(i), true).mFlags |=
                kParamFlagSavedInState;
        builder.AddDiscrete("MIDI Controller", {"None", "Keys 49", "Pads"}, 0.0f, true);
        // Holds the controller's name as 16 zero-filled bytes, so a name of up to 15 characters
        // keeps a terminating zero.
        builder.AddData("MidiControllerName", std::vector<std::uint8_t>(16, 0), true);
        builder.AddContinuous("Variations", 0.0f, true);
        // Not saved in the state: a state never changes it.
        builder.AddContinuous("Volatile", 0.5f, true).mFlags &= ~kParamFlagSavedInState;
        mComponent = new StateComponent();
        // The slot needs its instrument id before its parameters can be created from that
        // instrument, and the parameters exist before the preset manager starts.
        Inside(*mComponent).SetSlotInstrumentId(0, mInstrument);
        ASSERT_TRUE(mComponent->CreateSlotParameters(0));
        mComponent->StartPresetManager();
        ASSERT_NE(mComponent->GetPresetManager(), nullptr);
        mComponent->StartListener();
    }
    // Runs in the reverse order of SetUp. A test may already have stopped the preset manager
    // itself, so stopping it a second time has to be harmless.
    void TearDown() override
    {
        mComponent->StopListener();
        mComponent->StopPresetManager();
        mComponent->ReleaseSlotParameters(0);
        EXPECT_EQ(mComponent->release(), 0u);
    }
    ParamId Id(const std::string& name)
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name, 0);
    }
    // Edits and reads run on the message thread, as the host's would arrive there.
    void Set(const std::string& name, float value)
    {
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { mComponent->performEdit(kChangeSourceHost, Id(name), ParamValue(value)); });
    }
    // Reads a parameter in the way its kind is stored. An internal one is fetched as raw bytes and
    // accepted only if it is exactly as long as a float; with any other size or without data the
    // result is 0. Other parameters are asked for their value directly.
    float Get(const std::string& name)
    {
        float value = 0.0f;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            if (IsInternalParamId(Id(name)))
            {
                std::uint64_t size = 0;
                const std::uint8_t* data = nullptr;
                mComponent->GetParamDataOnly(Id(name), size, data);
                if (size == sizeof value && data != nullptr)
                    std::memcpy(&value, data, sizeof value);
            }
            else
                value = mComponent->GetParamValue(Id(name));
        });
        return value;
    }
    // Volatile has to stay last, because the round trip test replaces the last entry with the
    // value a restore must leave alone.
    std::vector<float> Snapshot()
    {
        std::vector<float> values;
        for (const char* name : {"Vst0", "Vst1", "Vst2", "Vst3", "Int0", "Int1", "Int2", "Volatile"})
            values.push_back(Get(name));
        return values;
    }
    // A failed save is reported here without ending the test, and the caller then works with
    // whatever bytes were written.
    std::vector<std::uint8_t> SaveState()
    {
        Vst2WriteStream stream;
        EXPECT_EQ(mComponent->getState(&stream), kResultOk);
        return stream.Data();
    }
    // The stream is built over the caller's bytes for the length of this call. The result tells
    // whether the state was accepted; use WaitApplied before relying on its values.
    Steinberg::tresult Restore(const std::vector<std::uint8_t>& bytes)
    {
        Vst2ReadStream stream(bytes.data(), bytes.size());
        return mComponent->setState(&stream);
    }
    // The posted state has been applied on the message thread.
    bool WaitApplied()
    {
        // Polls for at least two seconds, 2000 rounds of one millisecond, and returns false
        // instead of hanging if the state is still pending after that.
        for (int i = 0; i < 2000; ++i)
        {
            if (Inside(*mComponent).GetPendingHostStateCount() == 0)
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    StateComponent* mComponent = nullptr;
    std::uint32_t mInstrument = 0;
};

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}
} // namespace

TEST_F(ComponentStateTest, RoundTripRestoresTheSavedValues)
{
    Set("Vst1", 0.9f);
    Set("Vst3", 0.125f);
    Set("Int2", 0.75f);
    const std::vector<std::uint8_t> state = SaveState();
    const std::string text(state.begin(), state.end());
    // A text archive starts with its signature, and that starts with its own length:
    // "serialization::archive" has 22 characters. Searching backwards from position 0 can match
    // only at the very start.
    EXPECT_EQ(text.rfind("22 serialization::archive", 0), 0u);
    // A state without a current preset is saved under "STATE".
    PresetData written;
    std::istringstream input(text);
    JuceVeloranLib::ReadPresetDataFromArchive(written, input);
    EXPECT_EQ(written.mId.mName, "STATE");
    EXPECT_EQ(written.mId.mPackName, "STATE");
    EXPECT_EQ(written.mFloatValues.count("Volatile"), 0u);

    const std::vector<float> saved = Snapshot();
    // Moves each saved value away from what the state holds, so that equality after the restore
    // can come only from the restore.
    Set("Vst1", 0.1f);
    Set("Vst3", 0.6f);
    Set("Int2", 0.05f);
    Set("Volatile", 0.8f);
    ASSERT_EQ(Restore(state), kResultOk);
    ASSERT_TRUE(WaitApplied());
    std::vector<float> expected = saved;
    // Volatile was 0.5 when the state was saved and 0.8 just before the restore. As the state does
    // not contain it, 0.8 has to survive.
    expected.back() = 0.8f;
    EXPECT_EQ(Snapshot(), expected);
    EXPECT_TRUE(mComponent->mHostStateReceived);
    EXPECT_TRUE(Inside(*mComponent).GetStoredHostState().mId.mFromHostState);
    EXPECT_FALSE(mComponent->IsRestoringState());
}

// The state is the preset manager's: without one none is written, and one
// read is applied to nothing.
TEST_F(ComponentStateTest, WithoutAPresetManagerNoStateIsWrittenOrApplied)
{
    Set("Vst1", 0.9f);
    Set("Int2", 0.75f);
    // Saved while the preset manager still runs; after it is stopped, this test could no longer
    // produce a state.
    const std::vector<std::uint8_t> state = SaveState();
    Set("Vst1", 0.1f);
    Set("Int2", 0.05f);
    mComponent->StopPresetManager();
    ASSERT_EQ(mComponent->GetPresetManager(), nullptr);
    const std::vector<float> before = Snapshot();

    Vst2WriteStream out;
    EXPECT_EQ(mComponent->getState(&out), kResultFalse);
    EXPECT_TRUE(out.Data().empty());

    PresetData data;
    std::istringstream input(std::string(state.begin(), state.end()));
    JuceVeloranLib::ReadPresetDataFromArchive(data, input);
    // Makes sure the modified mark is there to begin with. The comparison with the copy further
    // down would otherwise not notice a refused call that had already taken the mark out.
    ASSERT_EQ(data.mStringValues.count("__STATE__RESERVED__MODIFIED"), 1u);
    const PresetData copy = data;
    bool applied = true;
    PluginMessageLoop::GetInstance().RunLocked([&] { applied = mComponent->setStateFromPresetData(data, true); });
    EXPECT_FALSE(applied);
    EXPECT_EQ(data.mStringValues, copy.mStringValues);
    EXPECT_EQ(data.mFloatValues, copy.mFloatValues);
    EXPECT_TRUE(data.mId == copy.mId);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(mComponent->IsRestoringState());

    // A host state is still read and handed to the message thread.
    ASSERT_EQ(Restore(state), kResultOk);
    ASSERT_TRUE(WaitApplied());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ComponentStateTest, StreamThatTakesFewerBytesFails)
{
    // A writer that carried on after a short write would in the end get everything through with a
    // limit of 1. Expecting failure there too pins down that one short write ends the save.
    for (Steinberg::int32 limit : {0, 1, 24, 100})
    {
        ShortWriteStream stream(limit);
        EXPECT_EQ(mComponent->getState(&stream), kResultFalse) << limit;
    }
    EXPECT_EQ(mComponent->getState(nullptr), Steinberg::kInvalidArgument);
}

TEST_F(ComponentStateTest, NullAndEmptyStreamsChangeNothing)
{
    // A null stream is accepted by setState as nothing to do, whereas getState and readState
    // answer kInvalidArgument for one. An empty stream counts as nothing to do as well, not as
    // damage.
    EXPECT_EQ(mComponent->setState(nullptr), kResultOk);
    EXPECT_EQ(Restore({}), kResultOk);
    EXPECT_FALSE(mComponent->mHostStateReceived);
    EXPECT_EQ(Inside(*mComponent).GetPendingHostStateCount(), 0u);
}

TEST_F(ComponentStateTest, DamagedStatesAreRefusedAndChangeNothing)
{
    Set("Vst2", 0.3f);
    Set("Int1", 0.7f);
    const std::vector<std::uint8_t> state = SaveState();
    // The current values now differ from those in the state, so a damaged copy that was applied
    // even in part would change the snapshot.
    Set("Vst2", 0.45f);
    Set("Int1", 0.15f);
    const std::vector<float> before = Snapshot();

    std::vector<std::vector<std::uint8_t>> damaged;
    // The signature with its length takes 3 + 22 = 25 bytes, so the cuts at 25 and 26 end exactly
    // after it and one byte further. The others end inside the signature, in the body, or four
    // bytes before the end.
    for (std::size_t cut : {std::size_t{1}, std::size_t{10}, std::size_t{25}, std::size_t{26}, std::size_t{40},
                            state.size() / 3, state.size() / 2, state.size() - 4})
        damaged.emplace_back(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(cut));
    damaged.push_back(Bytes("not a state at all, just some words of text"));
    // Starts with a proper signature but goes on with words where numbers belong, so the failure
    // comes from parsing the body and not from looking for the start.
    damaged.push_back(Bytes("22 serialization::archive 10 0 0 zz yy xx"));
    std::vector<std::uint8_t> flipped = state;
    // Starting at offset 30 leaves the 25 bytes of the signature whole, so the state is still
    // recognised and has to be refused for its contents.
    for (std::size_t i = 30; i < flipped.size(); i += 7)
        flipped[i] = '#';
    damaged.push_back(flipped);
    // Sixteen bytes of sizes and then only garbage.
    std::vector<std::uint8_t> sizedGarbage(16, 0);
    sizedGarbage.push_back('x');
    damaged.push_back(sizedGarbage);

    for (std::size_t i = 0; i < damaged.size(); ++i)
    {
        EXPECT_EQ(Restore(damaged[i]), kResultFalse) << "case " << i << " size " << damaged[i].size();
        // A refusal must happen before anything is queued; a state that was queued first and
        // rejected later would show up here as pending.
        EXPECT_EQ(Inside(*mComponent).GetPendingHostStateCount(), 0u) << i;
        EXPECT_EQ(Snapshot(), before) << i;
    }
    EXPECT_FALSE(mComponent->mHostStateReceived);
}

TEST_F(ComponentStateTest, StateBehindOtherBytesIsFound)
{
    Set("Vst0", 0.4f);
    const std::vector<std::uint8_t> state = SaveState();
    Set("Vst0", 0.0f);
    // The VST 2 chunk of the component: two sizes, then the state twice.
    std::vector<std::uint8_t> chunk(16, 0);
    for (int i = 0; i < 8; ++i)
    {
        // Writes each size with its lowest byte first. A state of 1000 bytes, 0x3E8, gives E8 03
        // followed by six zeros. The state itself then begins at offset 16, which the reader has
        // to find.
        chunk[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(state.size() >> (8 * i));
        chunk[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(state.size() >> (8 * i));
    }
    chunk.insert(chunk.end(), state.begin(), state.end());
    chunk.insert(chunk.end(), state.begin(), state.end());
    ASSERT_EQ(Restore(chunk), kResultOk);
    ASSERT_TRUE(WaitApplied());
    EXPECT_FLOAT_EQ(Get("Vst0"), 0.4f);
}

TEST_F(ComponentStateTest, Vst2BankCarryingTheStateIsAccepted)
{
    Set("Vst1", 0.55f);
    Set("Int0", 0.35f);
    const std::vector<std::uint8_t> state = SaveState();
    Set("Vst1", 0.0f);
    Set("Int0", 0.0f);
    Vst2BankState bank;
    bank.chunk = state;
    bank.uniqueId = 0x546B726E;
    bank.version = 1;
    for (bool header : {false, true})
    {
        // Reset on each pass; without it the second bank would be restored onto a value that is
        // already 0.55, and the check would say nothing about that bank.
        Set("Vst1", 0.0f);
        ASSERT_EQ(Restore(WriteVst2Bank(bank, header)), kResultOk) << header;
        ASSERT_TRUE(WaitApplied());
        EXPECT_FLOAT_EQ(Get("Vst1"), 0.55f) << header;
        EXPECT_FLOAT_EQ(Get("Int0"), 0.35f) << header;
    }
}

TEST_F(ComponentStateTest, Vst2BanksWithoutAUsableChunkAreRefused)
{
    const std::vector<float> before = Snapshot();
    const std::vector<std::uint8_t> state = SaveState();
    // A bank of parameter lists.
    Vst2BankState lists;
    lists.uniqueId = 0x546B726E;
    Vst2ProgramState program;
    program.uniqueId = 0x546B726E;
    // This bank carries plain parameter values and no chunk, so it is well formed but holds no
    // state to read.
    program.parameters = {0.5f, 0.25f};
    program.name = "One";
    lists.programs = {program};
    EXPECT_EQ(Restore(WriteVst2Bank(lists)), kResultFalse);

    // A chunk bank whose size claims more than the stream holds.
    Vst2BankState lying;
    lying.chunk = state;
    std::vector<std::uint8_t> bytes = WriteVst2Bank(lying);
    // The chunk is the last thing in the bank and its four-byte size stands right before it, so
    // counting back from the end finds the size whatever comes earlier.
    const std::size_t sizeField = bytes.size() - state.size() - 4;
    // The size is stored with its highest byte first, so this makes it at least 0x7F000000, over
    // two billion bytes, while it stays positive as a signed 32-bit number.
    bytes[sizeField] = 0x7F;
    EXPECT_EQ(Restore(bytes), kResultFalse);
    // And one whose data stops short of its size.
    std::vector<std::uint8_t> cut = WriteVst2Bank(lying);
    // Here the size field is still the true one, because only the copy in bytes was altered; the
    // data ends ten bytes before that size is reached.
    cut.resize(cut.size() - 10);
    EXPECT_EQ(Restore(cut), kResultFalse);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ComponentStateTest, ComponentStateIsReadOnlyUnderTheAuWrapper)
{
    const std::vector<std::uint8_t> state = SaveState();
    Vst2ReadStream stream(state.data(), state.size());
    EXPECT_EQ(mComponent->setComponentState(&stream), kResultOk);
    // Starts at -1 so that the 0 checked below must come from tell. A position of 0 after a
    // successful call shows that the stream was not read at all.
    Steinberg::int64 position = -1;
    stream.tell(&position);
    EXPECT_EQ(position, 0);
}

// A state read beside the stored host state carries that state's version as
// its stored-version text; the one that becomes it carries its own.
TEST_F(ComponentStateTest, StoredVersionTextIsTheStoredHostStates)
{
    const auto archive = [](const std::string& version) {
        PresetData data;
        data.mId.mName = "Versioned";
        data.mId.mPackName = "Pack";
        data.mId.mVersion = version;
        std::ostringstream text;
        JuceVeloranLib::WritePresetDataToStream(text, data);
        return Bytes(text.str());
    };
    const std::vector<std::uint8_t> stored = archive("2.5.0");
    ASSERT_EQ(Restore(stored), kResultOk);
    ASSERT_TRUE(WaitApplied());
    // Kept as a copy, to compare with later reads that could touch the stored state.
    const std::string storedVersion = Inside(*mComponent).GetStoredHostState().mId.mVersion;
    ASSERT_EQ(storedVersion, "2.5.0");
    EXPECT_EQ(Inside(*mComponent).GetStoredHostState().mId.mHostStateText, storedVersion);

    const std::vector<std::uint8_t> other = archive("1.0.0");
    const struct
    {
        bool intoStoredHostState;
        std::string expected;
    } cases[] = {{true, "1.0.0"}, {false, storedVersion}};
    // The case that reads as the stored host state runs first, and the second still expects
    // "2.5.0". So the flag only decides which version text the result gets; readState does not
    // itself replace the stored state.
    for (const auto& test : cases)
    {
        Vst2ReadStream stream(other.data(), other.size());
        PresetData read;
        ASSERT_EQ(mComponent->readState(&stream, read, test.intoStoredHostState), kResultOk);
        EXPECT_EQ(read.mId.mVersion, "1.0.0");
        EXPECT_EQ(read.mId.mHostStateText, test.expected) << test.intoStoredHostState;
        EXPECT_TRUE(read.mId.mFromHostState);
    }
}

TEST_F(ComponentStateTest, ANullStreamIsLoggedOnce)
{
    // Sets the state channel to debug for the length of the test, so that the message is written
    // and can be counted.
    Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\nstate debug\n");
    PresetData read;
    EXPECT_EQ(mComponent->readState(nullptr, read), Steinberg::kInvalidArgument);
    const std::string text = log.Text();
    const std::string line = "Empty component state";
    const std::size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + line.size()), std::string::npos) << text;
}

// The host's thread restores states while the message thread applies the
// ones posted before; the last state wins and nothing is torn.
TEST_F(ComponentStateTest, HostThreadStatesAndPostedAppliesDoNotRace)
{
    std::vector<std::vector<std::uint8_t>> states;
    // Both parameters get the same value in each state, so a mix of two states would leave them
    // unequal at the end.
    for (float v : {0.2f, 0.4f, 0.6f, 0.8f})
    {
        Set("Vst0", v);
        Set("Int0", v);
        states.push_back(SaveState());
    }
    // Written on the host thread and read after the join; the flag lets that thread finish all its
    // rounds even when one call fails.
    std::atomic<bool> failed{false};
    std::thread host([&] {
        for (int round = 0; round < 25; ++round)
            for (const auto& state : states)
            {
                Vst2ReadStream stream(state.data(), state.size());
                if (mComponent->setState(&stream) != kResultOk)
                    failed = true;
                // The host also saves while states are being applied.
                Vst2WriteStream out;
                if (mComponent->getState(&out) != kResultOk)
                    failed = true;
            }
    });
    // The thread restores 25 times 4 = 100 states, and each round ends with the one for 0.8. That
    // is why 0.8 is the value expected once nothing is pending.
    host.join();
    EXPECT_FALSE(failed.load());
    ASSERT_TRUE(WaitApplied());
    EXPECT_FLOAT_EQ(Get("Vst0"), 0.8f);
    EXPECT_FLOAT_EQ(Get("Int0"), 0.8f);
}

TEST_F(ComponentStateTest, DumpsNumberedByCallWhileTheStateChannelDebugs)
{
    // The process id in the name keeps test processes that run side by side out of each other's
    // folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("statedumps_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "log.conf") << "LogInRelease 1\nstate debug\n";
    Resources* resources = CSingleton<Resources>::GetInstance();
    const std::string previous = resources->GetResourcesFolder();
    // A user data folder of the test's own (read when the object is made).
    logtest::EnvGuard data("XDG_DATA_HOME", (folder / "data").string());
    // The old pointer is dead after this call, so the object has to be fetched again before its
    // folder is set. The data folder variable has to be in place first, since the new object reads
    // it when it is made.
    CSingleton<Resources>::DestroyInstance();
    resources = CSingleton<Resources>::GetInstance();
    resources->SetResourcesFolder(folder.string());
    CLog* log = CSingleton<CLog>::GetInstance();
    log->InitLog((folder / "log.conf").string(), (folder / "out.log").string());

    const std::vector<std::uint8_t> state = SaveState();
    // This is the first setState call and it fails, the next is the second and succeeds. The
    // numbers in the file names below count the calls, failed ones included.
    EXPECT_EQ(Restore(Bytes("garbage that is no state")), kResultFalse);
    EXPECT_EQ(Restore(state), kResultOk);
    ASSERT_TRUE(WaitApplied());

    log->InitLog("", "");
    // The dumps go to the user's folder: the resources are only read.
    const std::filesystem::path dumps = BaseController::GetUserFolder();
    resources->SetResourcesFolder(previous);
    EXPECT_EQ(dumps, folder / "data" / "Veloran" / "Corvane DORER" / "");
    EXPECT_TRUE(std::filesystem::exists(dumps / "debug_getStateController.bin"));
    EXPECT_TRUE(std::filesystem::exists(dumps / "debug_setStateControllerIBStream1.bin"));
    // The raw stream of call 1 is dumped before it is parsed, but the parsed state is dumped only
    // after success. So call 1 leaves one file and call 2 leaves two.
    EXPECT_FALSE(std::filesystem::exists(dumps / "debug_setStateController1.bin"));
    EXPECT_EQ(std::filesystem::file_size(dumps / "debug_setStateControllerIBStream2.bin"), state.size());
    EXPECT_TRUE(std::filesystem::exists(dumps / "debug_setStateController2.bin"));
    EXPECT_FALSE(std::filesystem::exists(folder / "debug_getStateController.bin"));
    std::filesystem::remove_all(folder);
}

TEST_F(ComponentStateTest, StateControllerNameSelectsTheMidiController)
{
    std::vector<std::uint8_t> name(16, 0);
    // Copies the letters only; the zero bytes already in the buffer end the name.
    std::memcpy(name.data(), "Pads", 4);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mComponent->performEdit(kChangeSourceHost, Id("MidiControllerName"), ParamValue(name.data(), name.size()));
    });
    const std::vector<std::uint8_t> state = SaveState();
    std::vector<std::uint8_t> other(16, 0);
    std::memcpy(other.data(), "Keys 49", 7);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mComponent->performEdit(kChangeSourceHost, Id("MidiControllerName"), ParamValue(other.data(), other.size()));
    });
    // The choice is set to its first item, "None", so only the name in the state can lead it to
    // "Pads", item 2 of 3, which is 2 / (3 - 1) = 1. The name left in place, "Keys 49", would give
    // 0.5.
    Set("MIDI Controller", 0.0f);
    ASSERT_EQ(Restore(state), kResultOk);
    ASSERT_TRUE(WaitApplied());
    EXPECT_FLOAT_EQ(Get("MIDI Controller"), 1.0f);
}

// The configuration and the surface follow the state's controller name, also
// when the "MIDI Controller" choice does not list it.
TEST_F(ComponentStateTest, StateControllerNameBecomesTheCurrentConfiguration)
{
    PluginMessageLoop::GetInstance().RunLocked([&] {
        for (const char* name : {"Pads", "Studio Surface", "Other"})
        {
            JuceVeloranLib::MidiAssignmentConfig config;
            config.SetName(name);
            mComponent->AddMIDIConfig(config, true);
        }
    });
    // "Studio Surface" has a configuration but is not among the items of the choice, so its choice
    // stays at 0 while the configuration still has to change. Its 14 characters fit the 16 bytes
    // with a zero to spare.
    const struct
    {
        const char* mName;
        float mChoice;
    } cases[] = {{"Pads", 1.0f}, {"Studio Surface", 0.0f}};
    for (const auto& c : cases)
    {
        std::vector<std::uint8_t> name(16, 0);
        std::memcpy(name.data(), c.mName, std::strlen(c.mName));
        PluginMessageLoop::GetInstance().RunLocked([&] {
            mComponent->performEdit(kChangeSourceHost, Id("MidiControllerName"), ParamValue(name.data(), name.size()));
        });
        Set("MIDI Controller", 0.0f);
        const std::vector<std::uint8_t> state = SaveState();
        // Makes a third configuration current after the save, so the restore has to change it in
        // both cases. The ASSERT_TRUE inside leaves only the lambda, not the test.
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { ASSERT_TRUE(mComponent->SetCurrentControllerMIDIConfig("Other")); });
        ASSERT_EQ(Restore(state), kResultOk);
        ASSERT_TRUE(WaitApplied());
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { EXPECT_EQ(mComponent->GetCurrentControllerMIDIConfigName(), c.mName); });
        EXPECT_FLOAT_EQ(Get("MIDI Controller"), c.mChoice) << c.mName;
    }
}

// The default mono or stereo preset sets the variation it was chosen for.
TEST_F(ComponentStateTest, SetVariationSetsTheVariationsParameter)
{
    // The parameter starts at 0, so 0 comes last, where reaching it takes a real change from 0.5.
    for (float value : {1.0f, 0.5f, 0.0f})
    {
        PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->SetVariation(value); });
        EXPECT_FLOAT_EQ(Get("Variations"), value);
    }
}

// The variation parameter is found by its description's name, whatever name it shows.
TEST_F(ComponentStateTest, SetVariationFindsTheParameterByItsDescriptionsName)
{
    const struct
    {
        const char* mParam;
        const char* mShownName;
        bool mSet;
    } cases[] = {{"Variations", "Timbre", true}, {"Int0", "Variations", false}};
    for (const auto& c : cases)
    {
        // Needed for the second case, where Int0 only shows the name "Variations" and must keep
        // the value it had. Both parameters start at 0, so a stray 0.75 cannot go unnoticed.
        const float before = Get(c.mParam);
        PluginMessageLoop::GetInstance().RunLocked([&] {
            mComponent->SetParamName(Id(c.mParam), c.mShownName);
            mComponent->SetVariation(0.75f);
            mComponent->SetParamName(Id(c.mParam), std::string());
        });
        EXPECT_FLOAT_EQ(Get(c.mParam), c.mSet ? 0.75f : before) << c.mParam;
    }
}

// A state of an older version gets the current classification of its
// identity and of every child identity, however it was carried.
TEST_F(ComponentStateTest, ReadStatesGetTheCurrentIdentity)
{
    PresetData old;
    old.mId.mName = "Old";
    old.mId.mType.clear();
    old.mId.mLegacyType = "Organ";
    old.mId.mLegacyCharacteristics = {"Bright"};
    // Both children start as copies of the main identity. The second then gets another legacy
    // type, so that a reader upgrading only the first child, or copying the parent's result, would
    // be caught.
    old.mChildren.resize(2, old.mId);
    old.mChildren[1].mLegacyType = "Pad";
    std::ostringstream text;
    JuceVeloranLib::WritePresetDataToStream(text, old);
    const std::vector<std::uint8_t> archive = Bytes(text.str());
    std::vector<std::uint8_t> behind = Bytes("junk before the state ");
    behind.insert(behind.end(), archive.begin(), archive.end());

    PresetData expected = old;
    expected.mId.UpgradeTaxonomy();
    for (auto& child : expected.mChildren)
        child.UpgradeTaxonomy();
    // Guards the comparison: the type was cleared above, so if the upgrade left it empty, a reader
    // that upgrades nothing would pass too.
    ASSERT_FALSE(expected.mId.mType.empty());

    for (const auto& bytes : {archive, behind})
    {
        Vst2ReadStream stream(bytes.data(), bytes.size());
        // A fresh object for each input, so that nothing from the plain archive can make up for
        // something lost when it is read behind other bytes.
        PresetData read;
        ASSERT_EQ(ReadHostStateStream(&stream, read), kResultOk);
        EXPECT_EQ(read.mId.mType, expected.mId.mType);
        EXPECT_EQ(read.mId.mSubtype, expected.mId.mSubtype);
        ASSERT_EQ(read.mChildren.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(read.mChildren[i].mType, expected.mChildren[i].mType) << i;
            EXPECT_EQ(read.mChildren[i].mSubtype, expected.mChildren[i].mSubtype) << i;
        }
    }
}

// However the host calls it, the state is in place when setState returns:
// the host reads every value back right after it.
TEST_F(ComponentStateTest, StateIsInPlaceWhenSetStateReturns)
{
    Set("Vst2", 0.1f);
    Set("Int1", 0.3f);
    const std::vector<std::uint8_t> low = SaveState();
    Set("Vst2", 0.9f);
    Set("Int1", 0.6f);
    const std::vector<std::uint8_t> high = SaveState();
    enum class Caller
    {
        MessageThread,
        HostThread,
        OtherThread
    };
    // Low and high alternate, so each of the 3 times 2 = 6 restores has to change both parameters,
    // and none can pass on values left by the one before.
    for (const Caller caller : {Caller::MessageThread, Caller::HostThread, Caller::OtherThread})
        for (const auto* state : {&low, &high})
        {
            SCOPED_TRACE(::testing::Message() << "caller " << static_cast<int>(caller));
            const float expected = state == &low ? 0.1f : 0.9f;
            // In the first case this runs inside RunLocked, and Get calls RunLocked again, so the
            // message thread lock has to allow nested use by one thread. There is no waiting here
            // on purpose: the values must be right straight after Restore.
            const auto restore = [&] {
                EXPECT_EQ(Restore(*state), kResultOk);
                EXPECT_EQ(Inside(*mComponent).GetPendingHostStateCount(), 0u);
                EXPECT_FALSE(Inside(*mComponent).IsHostStatePending());
                EXPECT_FLOAT_EQ(Get("Vst2"), expected);
                EXPECT_FLOAT_EQ(Get("Int1"), state == &low ? 0.3f : 0.6f);
            };
            if (caller == Caller::MessageThread)
                PluginMessageLoop::GetInstance().RunLocked(restore);
            else if (caller == Caller::HostThread)
                restore();
            else
                std::thread(restore).join();
        }
}

// A state the instance already holds (a session saved unedited, or one state
// set on the component and then on the controller, which are one object) is
// not loaded again; any other state is.
TEST_F(ComponentStateTest, AStateAlreadyInPlaceIsNotLoadedAgain)
{
    // The fixture never calls initialize, so the flag is set by hand and put back at the end,
    // before TearDown.
    mComponent->mInitialized = true;
    // As after the default preset: the current preset is one the manager
    // loaded, so it carries the instrument's version, as what it saves does.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        PresetData loaded = mComponent->GatherStateData();
        loaded.mId.mName = "Init";
        loaded.mId.mPackName = "Factory";
        // Naming the base class bypasses the counting override, so mApplied is still 0 when the
        // restores begin.
        EXPECT_TRUE(mComponent->BaseController::setStateFromPresetData(loaded, false));
    });
    Set("Vst1", 0.9f);
    const std::vector<std::uint8_t> state = SaveState();
    for (int call = 0; call < 2; ++call)
        ASSERT_EQ(Restore(state), kResultOk);
    EXPECT_EQ(mComponent->mApplied, 0);
    EXPECT_TRUE(mComponent->mHostStateReceived);
    // A host that hands a value back through its own units moves it by a
    // rounding step: that is the same state.
    Set("Vst1", std::nextafter(std::nextafter(0.9f, 1.0f), 1.0f));
    // Two float steps above 0.9 are a difference of about 0.00000012. The comparison has to
    // tolerate that much, while the 0.2 set further down must count as another state.
    ASSERT_EQ(Restore(state), kResultOk);
    EXPECT_EQ(mComponent->mApplied, 0);
    Set("Vst1", 0.2f);
    ASSERT_EQ(Restore(state), kResultOk);
    ASSERT_TRUE(WaitApplied());
    EXPECT_EQ(mComponent->mApplied, 1);
    EXPECT_FLOAT_EQ(Get("Vst1"), 0.9f);
    ASSERT_EQ(Restore(state), kResultOk);
    // The count stays at 1 because the load just before put this very state in place.
    EXPECT_EQ(mComponent->mApplied, 1);
    mComponent->mInitialized = false;
}

namespace
{
// Sets another parameter whenever it hears its own, as a reset action does.
class Resetter final : public IParamListener
{
public:
    // Keeps a reference to the component and not a count on it, so the listener has to be
    // unregistered before either of them goes away.
    Resetter(BaseController& component, ParamId target, float value)
        : mComponent(component), mTarget(target), mValue(value)
    {}
    void ParamChangedNotification(ParamId, const ParamValue&, ChangeSource) override
    {
        // Edits from inside a notification, on the thread that is delivering it, so during a
        // restore this write lands in the middle of applying the state.
        mComponent.performEdit(kChangeSourceInternal, mTarget, ParamValue(mValue));
    }

private:
    BaseController& mComponent;
    ParamId mTarget;
    float mValue;
};
} // namespace

// A value the state restored stays as saved, whatever applying the rest of
// the state sets off; outside a restore the reaction works as before.
TEST_F(ComponentStateTest, RestoredValuesAreNotWrittenOverByWhatTheRestoreSetsOff)
{
    Resetter reset(*mComponent, Id("Vst1"), 0.99f);
    Set("Vst3", 0.2f);
    mComponent->RegisterParamListener(Id("Vst3"), &reset);
    Set("Vst1", 0.7f);
    const std::vector<std::uint8_t> state = SaveState();
    // Taken off while the two values are moved; otherwise setting Vst3 to 0.4 would trigger the
    // reaction and write to Vst1 during the preparation.
    mComponent->UnregisterParamListener(Id("Vst3"), &reset);
    Set("Vst3", 0.4f);
    Set("Vst1", 0.1f);
    mComponent->RegisterParamListener(Id("Vst3"), &reset);

    // Vst3 goes from 0.4 back to 0.2, which sets off the listener and its write of 0.99 to Vst1.
    // The saved 0.7 has to win whichever of the two parameters is applied first.
    ASSERT_EQ(Restore(state), kResultOk);
    EXPECT_FLOAT_EQ(Get("Vst3"), 0.2f);
    EXPECT_FLOAT_EQ(Get("Vst1"), 0.7f);
    Set("Vst3", 0.5f);
    EXPECT_FLOAT_EQ(Get("Vst1"), 0.99f);
    mComponent->UnregisterParamListener(Id("Vst3"), &reset);
}

namespace
{
// The host's main thread with its run loop, which the plug-in uses as its
// message thread; the test can hold it off.
class HostMainThread
{
public:
    // The thread is started in the body and not in the initializer list, because mThread is
    // declared before the atomics that Run uses; here they are all constructed. The wait makes
    // sure the attempt to attach is over before the test goes on.
    HostMainThread()
    {
        mThread = std::thread([this] { Run(); });
        while (!mAttached.load())
            std::this_thread::yield();
    }
    // Run detaches the loop on its own thread before it ends, and the join waits for that, so the
    // component's message loop no longer refers to mLoop when the members are destroyed.
    ~HostMainThread()
    {
        mStop = true;
        mThread.join();
    }
    // Blocks the loop (a host busy elsewhere) until Resume.
    void Hold()
    {
        mHold = true;
        // Waits until the loop itself has seen the request. Returning earlier could leave a round
        // of timer calls still running, and a state could be applied while the host is meant to be
        // busy.
        while (!mHeld.load())
            std::this_thread::yield();
    }
    void Resume() { mHold = false; }

private:
    // Only timers do anything in this loop. Event handlers are accepted but not called, so
    // whatever the plug-in does on this thread has to be driven by its timer.
    class Loop final : public Steinberg::Linux::IRunLoop
    {
    public:
        virtual ~Loop() = default;
        Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler*,
                                                           Steinberg::Linux::FileDescriptor) override
        {
            return kResultOk;
        }
        Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler*) override
        {
            return kResultOk;
        }
        Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                    Steinberg::Linux::TimerInterval) override
        {
            // The interval asked for is ignored: Run calls each timer about once per millisecond.
            mTimers.push_back(handler);
            return kResultOk;
        }
        Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
        {
            mTimers.erase(std::remove(mTimers.begin(), mTimers.end(), handler), mTimers.end());
            return kResultOk;
        }
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        // The loop is a member of HostMainThread, which decides its lifetime, so references are
        // not counted and release never deletes it.
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
        std::vector<Steinberg::Linux::ITimerHandler*> mTimers;
    };

    void Run()
    {
        PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
        const bool attached = loop.AttachHostRunLoop(&mLoop);
        // Set even if attaching failed, so that the constructor does not spin forever. In that
        // case Run skips its loop and ends.
        mAttached = true;
        while (attached && !mStop.load())
        {
            // Publishes the answer to Hold before deciding about the timers. Once mHeld reads
            // true, this round and the following ones leave the timers alone until Resume.
            mHeld = mHold.load();
            // Goes through a copy of the list, because a timer call may register or unregister
            // timers and would otherwise invalidate the iteration.
            if (!mHeld)
                for (Steinberg::Linux::ITimerHandler* timer : std::vector(mLoop.mTimers))
                    timer->onTimer();
            std::this_thread::sleep_for(1ms);
        }
        if (attached)
            loop.DetachHostRunLoop(&mLoop);
    }

    Loop mLoop;
    std::thread mThread;
    std::atomic<bool> mAttached{false};
    std::atomic<bool> mStop{false};
    std::atomic<bool> mHold{false};
    std::atomic<bool> mHeld{false};
};
} // namespace

// The host's run loop is the message thread and setState comes from another
// thread (a session being loaded): the message thread applies the state
// while setState waits. A loop that does not come round in time leaves the
// state pending: the audio stays silent, getState answers that state, and
// the message thread applies it when it runs again.
TEST_F(ComponentStateTest, StateFromAThreadThatCannotHoldTheHostsLoop)
{
    // The three values 0.1, 0.9 and 0.5 stand for low, high and neither, so each later check tells
    // which state is in place.
    Set("Vst2", 0.1f);
    const std::vector<std::uint8_t> low = SaveState();
    Set("Vst2", 0.9f);
    const std::vector<std::uint8_t> high = SaveState();
    Set("Vst2", 0.5f);
    {
        // Lives in a scope of its own so that the host's loop is detached before TearDown uses the
        // message thread.
        HostMainThread host;
        ASSERT_FALSE(PluginMessageLoop::GetInstance().CanHoldMessageThread());
        EXPECT_EQ(Restore(low), kResultOk);
        EXPECT_EQ(Inside(*mComponent).GetPendingHostStateCount(), 0u);
        EXPECT_FLOAT_EQ(mComponent->GetParamValue(Id("Vst2")), 0.1f);

        // Shortens how long setState waits for the message thread, so the restore against the held
        // loop gives up after 20 milliseconds instead of slowing the test.
        TestAccess<BaseController>::SetHostStateWait(20ms);
        host.Hold();
        EXPECT_EQ(Restore(high), kResultOk);
        EXPECT_TRUE(Inside(*mComponent).IsHostStatePending());
        // Shows the gap while the state is pending: the parameter still holds 0.1 from the state
        // before, but the save below already answers 0.9. A host that saves at this moment does
        // not lose what it just loaded.
        EXPECT_FLOAT_EQ(mComponent->GetParamValue(Id("Vst2")), 0.1f);
        const std::vector<std::uint8_t> saved = SaveState();
        PresetData written;
        std::istringstream input(std::string(saved.begin(), saved.end()));
        JuceVeloranLib::ReadPresetDataFromArchive(written, input);
        EXPECT_FLOAT_EQ(written.mFloatValues.at("Vst2"), 0.9f);

        host.Resume();
        ASSERT_TRUE(WaitApplied());
        EXPECT_FALSE(Inside(*mComponent).IsHostStatePending());
        EXPECT_FLOAT_EQ(mComponent->GetParamValue(Id("Vst2")), 0.9f);

        // Without a message listener the post is lost; the next state takes
        // its place.
        host.Hold();
        // With the listener gone, the state restored next has no receiver, so it stays counted as
        // pending even after the loop runs again. The later restore has to take over that entry
        // and bring the count back to 0.
        mComponent->StopListener();
        EXPECT_EQ(Restore(low), kResultOk);
        EXPECT_EQ(Inside(*mComponent).GetPendingHostStateCount(), 1u);
        mComponent->StartListener();
        host.Resume();
        // The wait is set without an instance and so outlives this test; a longer one also gives
        // the resumed loop time to apply the state before Restore returns.
        TestAccess<BaseController>::SetHostStateWait(std::chrono::milliseconds(2000));
        EXPECT_EQ(Restore(high), kResultOk);
        EXPECT_EQ(Inside(*mComponent).GetPendingHostStateCount(), 0u);
        EXPECT_FLOAT_EQ(mComponent->GetParamValue(Id("Vst2")), 0.9f);
    }
}

class FeaturedPresetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name together give each test its own root, and the removal
        // below clears anything an earlier run with the same id left there.
        mRoot =
            std::filesystem::temp_directory_path() / ("featured_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(mRoot / "Corvane DORER" / "Factory" / "Factory");
        std::filesystem::create_directories(mRoot / "Corvane DORER" / "Factory" / "Keys");
        // The hidden file sorts before Soft.preset, so the fallback by name has something to skip.
        Write("Corvane DORER/Factory/Keys/.hidden", "x");
        Write("Corvane DORER/Factory/Keys/Soft.preset", "x");
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }
    void Write(const std::string& relative, const std::string& text)
    {
        std::ofstream(mRoot / relative, std::ios::binary) << text;
    }
    std::string Folder() const { return mRoot.string(); }

    std::filesystem::path mRoot;
};

TEST_F(FeaturedPresetTest, ItemsThenTheBankFolder)
{
    Write("Corvane DORER/presets.featured.xml", "<rootnode><item path=\"Other/Factory/Keys/A.preset\"/>"
                                                "<item path=\"Corvane DORER/Factory/Pads/Warm.preset\"/>"
                                                "<item path=\"Corvane DORER/Factory/Keys/Bright.preset\"/>"
                                                "<item path=\"Corvane DORER/../../etc/Keys\"/></rootnode>");
    const struct
    {
        const char* mBank;
        const char* mExpected;
    } cases[] = {
        {"", "Corvane DORER/Factory/Pads/Warm.preset"},
        {"Keys", "Corvane DORER/Factory/Keys/Bright.preset"},
        // No item names it and its folder does not exist.
        {"Strings", ""},
        {"../..", ""},
    };
    // An empty bank takes the first item that belongs to the product, which is Warm, as the item
    // before it belongs to another one. "Keys" has to pass over both of them, although the first
    // does lie in a folder called Keys.
    for (const auto& c : cases)
        EXPECT_EQ(BaseController::LoadFeaturedPresets("Corvane DORER", Folder(), "presets.featured.xml", c.mBank),
                  c.mExpected)
            << c.mBank;
    EXPECT_EQ(BaseController::LoadFeaturedPresets("", Folder(), "presets.featured.xml", ""), "");
}

// The list the preset browser imports names its paths from the presets
// folder with a leading "/"; the default preset comes from it all the same,
// as the relative path that ReadFeaturedPreset takes.
TEST_F(FeaturedPresetTest, BrowserListPathsAndAFallbackByName)
{
    Write("Corvane DORER/presets.featured.xml",
          "<rootnode><item path=\"/Other/Factory/Keys/A.preset\"/>"
          "<item path=\"/Corvane DORER/Factory/Keys/Bright.preset\"/></rootnode>");
    for (const char* bank : {"", "Keys"})
        EXPECT_EQ(BaseController::LoadFeaturedPresets("Corvane DORER", Folder(), "presets.featured.xml", bank),
                  "Corvane DORER/Factory/Keys/Bright.preset")
            << bank;

    // Without an item for the bank, its first file by name, whatever the
    // order the folder lists them in.
    std::filesystem::create_directories(mRoot / "Corvane DORER/Factory/Pads");
    // By name ".Aaa" would come first, since the dot sorts before the letters, but hidden files do
    // not count. Airy is then first of the other three, although it is neither written first nor
    // last.
    for (const char* name : {"Warm", "Airy", "Choir", ".Aaa"})
        Write(std::string("Corvane DORER/Factory/Pads/") + name, "x");
    EXPECT_EQ(BaseController::LoadFeaturedPresets("Corvane DORER", Folder(), "presets.featured.xml", "Pads"),
              "Corvane DORER/Factory/Pads/Airy");
}

TEST_F(FeaturedPresetTest, FallbackListsTheBankFolderAndRefusesEscapingPaths)
{
    // No usable list: no featured preset, even with files in the bank's folder.
    for (const char* list : {static_cast<const char*>(nullptr), "", "<other/>"})
    {
        // The null entry stands for no list file at all and works only because it comes first: the
        // following rounds write the file and leave it there.
        if (list != nullptr)
            Write("Corvane DORER/presets.featured.xml", list);
        for (const char* bank : {"Keys", ""})
            EXPECT_EQ(BaseController::LoadFeaturedPresets("Corvane DORER", Folder(), "presets.featured.xml", bank), "")
                << (list != nullptr ? list : "no file") << " " << bank;
    }
    // A list that names nothing of the bank: the first visible file of its folder.
    Write("Corvane DORER/presets.featured.xml", "<rootnode/>");
    // An empty but proper root element is a usable list, unlike the three above, so the search
    // goes on to the bank's folder. With an empty bank there is no folder to fall back on, and the
    // answer stays empty.
    EXPECT_EQ(BaseController::LoadFeaturedPresets("Corvane DORER", Folder(), "presets.featured.xml", "Keys"),
              "Corvane DORER/Factory/Keys/Soft.preset");
    EXPECT_EQ(BaseController::LoadFeaturedPresets("Corvane DORER", Folder(), "presets.featured.xml", ""), "");
    // A list whose only item leaves the presets folder answers nothing of it.
    Write("Corvane DORER/presets.featured.xml", "<rootnode><item path=\"Corvane DORER/../../secret\"/></rootnode>");
    EXPECT_EQ(BaseController::LoadFeaturedPresets("Corvane DORER", Folder(), "presets.featured.xml", ""), "");

    PresetData preset;
    preset.mFloatValues["Gain"] = 0.5f;
    std::ostringstream archive;
    JuceVeloranLib::WritePresetDataToStream(archive, preset);
    Write("Corvane DORER/Factory/Keys/Soft.preset", archive.str());
    PresetData read;
    EXPECT_TRUE(BaseController::ReadFeaturedPreset("Corvane DORER/Factory/Keys/Soft.preset", Folder(), read));
    EXPECT_FLOAT_EQ(read.mFloatValues["Gain"], 0.5f);

    // An older featured preset gets the current classification.
    preset.mId.mType.clear();
    preset.mId.mLegacyType = "Organ";
    preset.mId.mLegacyCharacteristics = {"Bright"};
    // The child is a copy of the preset's identity, so the expected type of the upgraded main
    // identity serves for the child as well.
    preset.mChildren.resize(1, preset.mId);
    std::ostringstream older;
    JuceVeloranLib::WritePresetDataToStream(older, preset);
    Write("Corvane DORER/Factory/Keys/Soft.preset", older.str());
    PresetData expected = preset;
    expected.mId.UpgradeTaxonomy();
    EXPECT_FALSE(expected.mId.mType.empty());
    ASSERT_TRUE(BaseController::ReadFeaturedPreset("Corvane DORER/Factory/Keys/Soft.preset", Folder(), read));
    EXPECT_EQ(read.mId.mType, expected.mId.mType);
    EXPECT_EQ(read.mId.mSubtype, expected.mId.mSubtype);
    ASSERT_EQ(read.mChildren.size(), 1u);
    EXPECT_EQ(read.mChildren[0].mType, expected.mId.mType);
    // An empty path, a hidden file, a file that does not exist, a path leading out of the folder
    // and an absolute one are all refused.
    for (const char* bad : {"", "Corvane DORER/Factory/Keys/.hidden", "Corvane DORER/missing", "../x", "/etc/passwd"})
    {
        PresetData untouched;
        // A marker in the output object: a refused read must leave the caller's preset as it was,
        // not cleared or half filled.
        untouched.mId.mName = "kept";
        EXPECT_FALSE(BaseController::ReadFeaturedPreset(bad, Folder(), untouched)) << bad;
        EXPECT_EQ(untouched.mId.mName, "kept") << bad;
    }
}
} // namespace Veloran::WrapperLib
