/*
 * Drives a component through parameter edits and preset loads and checks what its undo history
 * records, names, merges and restores. Time comes from a clock the tests move by hand: edits at
 * the same moment can join one transaction, so a test advances the clock where it needs separate
 * ones. ComponentUndoTest holds that clock, and the two fixtures derived from it add a sequencer
 * instrument and a preset manager with a small wrapper and browser. Undo and redo run with the
 * message loop held. They write values back through the component for parameter changes and
 * through the browser's file loading for preset changes.
 */
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/PresetUndoableChange.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/tests/EditTestSupport.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/tests/Inside.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>

namespace Veloran::WrapperLib
{
namespace
{
using JuceVeloranLib::PresetData;
using Testing::EditFixture;
using Testing::InstrumentDescBuilder;

// Clock units in a millisecond: the clock counts nanoseconds, so advancing by 200 ms adds
// 200000000.
constexpr std::int64_t kMs = 1000000;

class ComponentUndoTest : public EditFixture
{
protected:
    void SetUp() override
    {
        // The base makes mComponent, so it has to run before the clock is handed over.
        EditFixture::SetUp();
        *mNow = 10000 * kMs;
        // The component gets the shared pointer itself, so a later Advance moves the time its
        // history sees.
        mComponent->UseUndoClock(mNow);
    }
    void Advance(std::int64_t ms) { *mNow += ms * kMs; }
    UndoSystem& History() { return *mComponent->GetUndoSystem(); }
    void OnMessageThread(const std::function<void()>& work) { PluginMessageLoop::GetInstance().RunLocked(work); }

    std::shared_ptr<std::int64_t> mNow = std::make_shared<std::int64_t>(0);
};

TEST_F(ComponentUndoTest, WhatIsRecordedByOrigin)
{
    const ParamId id = Id("Vst1");
    const struct
    {
        ChangeSource mOrigin;
        bool mRecorded;
    } cases[] = {{0, false}, {2, false}, {3, true},  {5, false}, {8, false},
                 {9, false}, {10, true}, {11, true}, {21, true}};
    // Grows by 0.05 per case, from 0.35 to 0.75. The value differs from the held one each time, so
    // an edit that goes unrecorded does so for its origin and not for lack of change.
    float next = 0.3f;
    for (const auto& c : cases)
    {
        mComponent->mRecorded.clear();
        next += 0.05f;
        EXPECT_TRUE(Edit(c.mOrigin, id, ParamValue(next)));
        EXPECT_EQ(!mComponent->mRecorded.empty(), c.mRecorded) << c.mOrigin;
    }

    // The exclusions by origin.
    Descriptor("Vst1").mFlags |= kParamFlagHistoryIgnoreFromProcessor;
    // The two flags cover different origins: Vst1 now ignores origin 3 and Vst2 ignores origin 11,
    // while origin 10 on Vst2 is still recorded below.
    Descriptor("Vst2").mFlags |= kParamFlagHistoryIgnoreFromUI;
    mComponent->mRecorded.clear();
    EXPECT_TRUE(Edit(3, id, ParamValue(0.01f)));
    EXPECT_TRUE(Edit(11, Id("Vst2"), ParamValue(0.01f)));
    EXPECT_TRUE(mComponent->mRecorded.empty());
    EXPECT_TRUE(Edit(10, Id("Vst2"), ParamValue(0.02f)));
    EXPECT_EQ(mComponent->mRecorded.size(), 1u);
}

TEST_F(ComponentUndoTest, NeverUndoableAndNotUndoableKinds)
{
    // The first parameter keeps its other flags and gains one that excludes it. The other two have
    // their flags replaced, so each shows what a single flag does alone: Vst2 is not recorded,
    // Vst3 is.
    Descriptor("Vst1").mFlags |= 1u << 5;
    Descriptor("Vst2").mFlags = kParamFlagSavedInState;
    Descriptor("Vst3").mFlags = 1u << 7;
    for (ChangeSource origin : {3, 10, 11})
    {
        Advance(200);
        EXPECT_TRUE(Edit(origin, Id("Vst1"), ParamValue(0.1f * static_cast<float>(origin % 7))));
        EXPECT_TRUE(Edit(origin, Id("Vst2"), ParamValue(0.1f * static_cast<float>(origin % 7))));
    }
    EXPECT_TRUE(mComponent->mRecorded.empty());
    EXPECT_EQ(History().GetNbTransactions(), 0u);
    EXPECT_TRUE(Edit(10, Id("Vst3"), ParamValue(0.9f)));
    EXPECT_EQ(History().GetNbTransactions(), 1u);
}

TEST_F(ComponentUndoTest, ForcedSameValueAndSwitch)
{
    const ParamId id = Id("Vst1");
    // An ordinary edit from origin 2 is not recorded; the last argument forces it.
    OnMessageThread([&] { mComponent->RecordParamUndo(2, id, ParamValue(0.5f), true); });
    EXPECT_EQ(History().GetNbTransactions(), 1u);
    // The value the parameter holds adds nothing.
    Advance(200);
    EXPECT_TRUE(Edit(10, Id("Vst2"), ParamValue(0.5f)));
    EXPECT_EQ(History().GetNbTransactions(), 1u);

    // The first argument switches recording, the second clears the history. Here recording stops
    // but the one transaction stays; the call with (false, true) further down empties the history.
    mComponent->SetUndoEnabled(false, false);
    EXPECT_FALSE(mComponent->IsUndoEnabled());
    Advance(200);
    EXPECT_TRUE(Edit(10, Id("Vst3"), ParamValue(0.1f)));
    EXPECT_EQ(History().GetNbTransactions(), 1u);
    mComponent->SetUndoEnabled(false, true);
    EXPECT_EQ(History().GetNbTransactions(), 0u);
    mComponent->SetUndoEnabled(true, true);
    EXPECT_TRUE(mComponent->IsUndoEnabled());
}

TEST_F(ComponentUndoTest, UndoAndRedoOfEditsRestoreValues)
{
    const ParamId id = Id("Vst1");
    const ParamId internal = Id("Int1");
    EXPECT_TRUE(Edit(10, id, ParamValue(0.9f)));
    Advance(200);
    EXPECT_TRUE(Edit(11, id, ParamValue(0.4f)));
    // No time passes before this edit, so it joins the transaction of the edit above it. That
    // leaves two transactions: Vst1 from 0.25 to 0.9, then Vst1 from 0.9 to 0.4 together with Int1
    // from 0.1 to 0.8.
    EXPECT_TRUE(Edit(11, internal, ParamValue(0.8f)));
    ASSERT_EQ(History().GetNbTransactions(), 2u);
    // Transactions are numbered from 1, and the name gives the old and new value with three
    // decimals.
    EXPECT_EQ(History().GetTransactionName(1), "Vst1 : 0.250 > 0.900");

    // Emptied so that only what the undo causes is left to check.
    mHandler.mCalls.clear();
    mComponent->mSent.clear();
    Advance(200);
    // Takes back both changes of the newest transaction at once, so Vst1 returns to 0.9 and Int1
    // to 0.1.
    OnMessageThread([&] { History().Undo(); });
    EXPECT_FLOAT_EQ(Value(id), 0.9f);
    EXPECT_FLOAT_EQ(InternalValue(internal), 0.1f);
    // The host hears of the restored value; the engine gets the internal one.
    EXPECT_TRUE(mHandler.Performed(id));
    // Just one message goes to the engine, the one for the internal parameter; the restored Vst1
    // goes to the host instead.
    ASSERT_EQ(mComponent->mSent.size(), 1u);
    EXPECT_EQ(mComponent->mSent[0].mId, internal);
    Advance(200);
    OnMessageThread([&] { History().Undo(); });
    EXPECT_FLOAT_EQ(Value(id), 0.25f);
    Advance(200);
    OnMessageThread([&] { History().Redo(); });
    EXPECT_FLOAT_EQ(Value(id), 0.9f);
    Advance(200);
    OnMessageThread([&] { History().Redo(); });
    EXPECT_FLOAT_EQ(Value(id), 0.4f);
    EXPECT_FLOAT_EQ(InternalValue(internal), 0.8f);
    // Undo and redo themselves are not recorded again.
    EXPECT_EQ(History().GetNbTransactions(), 2u);
}

TEST_F(ComponentUndoTest, GestureIsOneTransaction)
{
    const ParamId id = Id("Vst2");
    // Opens the gesture. Until endEdit the edits share one transaction, although they lie 300 ms
    // apart and 200 ms is enough to part single edits in the other tests.
    OnMessageThread([&] { mComponent->beginEdit(10, id); });
    for (float value : {0.6f, 0.7f, 0.8f})
    {
        Advance(300);
        EXPECT_TRUE(Edit(10, id, ParamValue(value)));
    }
    OnMessageThread([&] { mComponent->endEdit(10, id); });
    // The host hears the begin before the first value and the end after the last one.
    EXPECT_EQ(mHandler.mCalls.front(), "begin 2");
    EXPECT_EQ(mHandler.mCalls.back(), "end 2");
    ASSERT_EQ(History().GetNbTransactions(), 1u);
    Advance(200);
    OnMessageThread([&] { History().Undo(); });
    // One undo goes back to the value before the gesture, 0.5, and not to the step before the
    // last, 0.7.
    EXPECT_FLOAT_EQ(Value(id), 0.5f);
}

TEST_F(ComponentUndoTest, ListenersThroughTheGetter)
{
    struct Counter : JuceVeloranLib::IUndoSystem::Listener
    {
        void UndoSystemChanged() override { ++mCount; }
        int mCount = 0;
    } counter;
    JuceVeloranLib::IUndoSystemGetter& getter = *mComponent;
    EXPECT_EQ(getter.GetUndoSystem(), &History());
    getter.AddUndoSystemListener(&counter);
    EXPECT_TRUE(Edit(10, Id("Vst1"), ParamValue(0.9f)));
    // Only more than zero is expected, as the number of notifications per edit is not part of the
    // contract.
    EXPECT_GT(counter.mCount, 0);
    // The counter is a local handed over by address, so it has to be removed before the test
    // returns.
    getter.RemoveUndoSystemListener(&counter);
    const int seen = counter.mCount;
    Advance(200);
    EXPECT_TRUE(Edit(10, Id("Vst1"), ParamValue(0.1f)));
    EXPECT_EQ(counter.mCount, seen);
}

// The sequencer instrument names its transactions.
class SequencerUndoTest : public ComponentUndoTest
{
protected:
    void SetUp() override
    {
        auto* table = CSingleton<InstrumentParamDescArray>::GetInstance();
        // The table is shared by the whole test program, so only the first of these tests adds the
        // instrument and its parameters.
        if (!table->Contains(kSequencer))
        {
            table->Add(kSequencer);
            InstrumentDescBuilder builder(table->Get(kSequencer));
            for (const char* name : {"ArpSeq_Randomize", "ArpSeq_Pitch", "ArpSeq_Pitch1", "ArpSeq_Pitch2"})
                builder.AddContinuous(name, 0.0f);
        }
        ComponentUndoTest::SetUp();
        // The slot has to know its instrument before its parameters are created; the description
        // was filled above for the same reason.
        Inside(*mComponent).SetSlotInstrumentId(2, kSequencer);
        ASSERT_TRUE(mComponent->CreateSlotParameters(2));
    }
    ParamId SequencerId(const std::string& name)
    {
        // Ids depend on the slot, so the name is looked up for slot 2, where SetUp put the
        // sequencer.
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(kSequencer)).IdOf(name, 2);
    }
    std::string CurrentName()
    {
        return History().GetTransactionName(static_cast<unsigned>(History().GetCurrentIndex()));
    }
    static constexpr std::uint32_t kSequencer = 22;
};

TEST_F(SequencerUndoTest, TransactionNames)
{
    EXPECT_TRUE(Edit(10, SequencerId("ArpSeq_Randomize"), ParamValue(1.0f)));
    EXPECT_EQ(CurrentName(), "Sequencer Regen");

    Advance(300);
    // A numbered pitch changed from origin 3 names the transaction "Sequencer Auto-Regen", whereas
    // the randomize edit above gave "Sequencer Regen".
    EXPECT_TRUE(Edit(3, SequencerId("ArpSeq_Pitch1"), ParamValue(0.7f)));
    EXPECT_EQ(CurrentName(), "Sequencer Auto-Regen");
    const std::size_t count = History().GetNbTransactions();
    // Already so named: only the time is refreshed, the change joins it.
    Advance(300);
    EXPECT_TRUE(Edit(3, SequencerId("ArpSeq_Pitch2"), ParamValue(0.4f)));
    EXPECT_EQ(History().GetNbTransactions(), count);

    // The bare prefix does not name anything.
    Advance(300);
    // Without a number after "ArpSeq_Pitch" the edit gets the ordinary name and a transaction of
    // its own, though it comes from origin 3 like the two before it.
    EXPECT_TRUE(Edit(3, SequencerId("ArpSeq_Pitch"), ParamValue(0.4f)));
    EXPECT_EQ(History().GetNbTransactions(), count + 1);
    EXPECT_EQ(History().GetTransactionName(static_cast<unsigned>(count + 1)), "ArpSeq_Pitch : 0.000 > 0.400");
}

// The preset side as far as a preset-load undo needs it: parameter values by
// name, and a browser that loads a preset file into the parameters.
class TestWrapper final : public JuceVeloranLib::IPresetParamWrapper
{
public:
    TestWrapper(JuceVeloranLib::IPresetManager* manager, BaseController& component, std::vector<ParamId> ids)
        : IPresetParamWrapper(manager), mComponent(component), mIds(std::move(ids))
    {}
    // Left empty because this fixture restores values through TestBrowser::LoadPresetFromPath.
    void ApplyParamValue(const PresetData&, std::uint32_t, std::int32_t, std::int32_t) override {}
    void ReadParamValue(PresetData& preset, std::uint32_t id, std::int32_t) override
    {
        // Stores the value under the parameter's name, which is the key LoadPresetFromPath later
        // turns back into an id.
        preset.mFloatValues[GetParamName(id)] = mComponent.GetParamValue(id);
    }
    std::string GetParamDisplayName(std::uint32_t id) override { return GetParamName(id); }
    std::string GetParamName(std::uint32_t id) override { return mComponent.GetParamDescriptor(id).mName; }
    std::int32_t GetParamSingleId(std::uint32_t) override { return -1; }
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t, std::int32_t,
                      const JuceVeloranLib::PresetParamFilter&) override
    {
        // The slot and the filter are ignored: a snapshot holds the ids given to the constructor
        // and no others.
        ids = mIds;
    }

private:
    BaseController& mComponent;
    std::vector<ParamId> mIds;
};

class TestBrowser final : public JuceVeloranLib::IPresetBrowserController
{
public:
    TestBrowser(BaseController& component, std::string folder, std::uint32_t instrument)
        : mComponent(component), mFolder(std::move(folder)), mInstrument(instrument)
    {}
    std::string GetPresetFilePath(const JuceVeloranLib::PresetDataId&, bool) override { return {}; }
    std::string GetDatabaseFilePath() const override { return mFolder + "/presets.db"; }
    // The display's multi-line text, which the history does not keep.
    std::string GetCurrentPresetDisplayText() override { return "Bank:\n*" + mPlaylistName + "\n"; }
    std::string GetCurrentPlaylistPresetName() override { return mPlaylistName; }
    std::string mPlaylistName;
    // Reads the preset file and edits the parameters it names. An unreadable file returns false
    // before a parameter is touched and is not counted in mLoads.
    bool LoadPresetFromPath(bool, std::int32_t, const std::string& path, std::int32_t flags) override
    {
        PresetData preset;
        if (!PresetData::ReadPresetFile(path, preset, static_cast<unsigned>(flags)))
            return false;
        ++mLoads;
        for (const auto& [name, value] : preset.mFloatValues)
        {
            const auto id = InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name, 0);
            // Uses the component's own origin, the same one LoadPreset uses for its edits, and
            // resolves the names for slot 0.
            mComponent.performEdit(kEditOriginComponent, id, ParamValue(value));
        }
        return true;
    }
    int mLoads = 0;

private:
    BaseController& mComponent;
    std::string mFolder;
    std::uint32_t mInstrument;
};

class PresetUndoTest : public ComponentUndoTest
{
protected:
    void SetUp() override
    {
        ComponentUndoTest::SetUp();
        // The process id keeps test programs running at the same time out of each other's folder.
        mFolder = std::filesystem::temp_directory_path() /
                  ("veloran_undo_" + std::to_string(::getpid()) + "_" + std::to_string(mInstrument));
        std::filesystem::create_directories(mFolder);
        auto manager = std::make_unique<PresetManager>(nullptr, nullptr);
        // The raw pointers to the manager and the browser are taken before ownership moves on.
        // They are valid until TearDown takes the manager from the component.
        mManager = manager.get();
        mManager->SetPresetParamWrapper(std::make_unique<TestWrapper>(
            mManager, *mComponent, std::vector<ParamId>{Id("Vst0"), Id("Vst1"), Id("Vst2")}));
        auto browser = std::make_unique<TestBrowser>(*mComponent, mFolder.string(), mInstrument);
        mBrowser = browser.get();
        mManager->SetPresetBrowserController(std::move(browser));
        mManager->EditPresetState([](JuceVeloranLib::IPresetManager::SPresetState& state) {
            // The history names a load after the current preset, hence "Preset Load : First" in
            // the test below.
            state.mPresetData.mId.mName = "First";
            state.mPresetData.mId.mPackName = "Bank";
        });
        mComponent->SetPresetManager(std::move(manager));
    }
    void TearDown() override
    {
        // The manager goes first: its wrapper and browser hold references to the component, which
        // the base's TearDown may end.
        mComponent->SetPresetManager(nullptr);
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
        ComponentUndoTest::TearDown();
    }
    // What a preset load does around its values.
    void LoadPreset(float vst0, float vst1)
    {
        OnMessageThread([&] {
            // Takes the state before the load and switches recording off, so the two edits below
            // do not become transactions of their own. EndPresetChangeUndo adds the load as one
            // change and switches recording on again.
            mComponent->BeginPresetChangeUndo(0);
            EXPECT_FALSE(History().IsEnabled());
            mComponent->performEdit(kEditOriginComponent, Id("Vst0"), ParamValue(vst0));
            mComponent->performEdit(kEditOriginComponent, Id("Vst1"), ParamValue(vst1));
            mComponent->EndPresetChangeUndo();
        });
    }

    std::filesystem::path mFolder;
    PresetManager* mManager = nullptr;
    TestBrowser* mBrowser = nullptr;
};

TEST_F(PresetUndoTest, UndoAndRedoOfAPresetLoadRestoreValues)
{
    EXPECT_TRUE(Edit(10, Id("Vst2"), ParamValue(0.9f)));
    Advance(200);
    LoadPreset(0.7f, 0.1f);
    EXPECT_TRUE(History().IsEnabled());
    EXPECT_FALSE(Inside(*mComponent).IsPresetChangeUndoPending());
    ASSERT_EQ(History().GetNbTransactions(), 2u);
    EXPECT_EQ(History().GetTransactionName(2), "Preset Load : First");

    Advance(200);
    OnMessageThread([&] { History().Undo(); });
    // The undo went through the browser: one preset file was loaded to bring the old values back.
    EXPECT_EQ(mBrowser->mLoads, 1);
    EXPECT_FLOAT_EQ(Value(Id("Vst0")), 0.0f);
    EXPECT_FLOAT_EQ(Value(Id("Vst1")), 0.25f);
    // The edit made before the load survives its undo, because the state taken at the start of the
    // load already held 0.9.
    EXPECT_FLOAT_EQ(Value(Id("Vst2")), 0.9f);
    Advance(200);
    OnMessageThread([&] { History().Redo(); });
    EXPECT_FLOAT_EQ(Value(Id("Vst0")), 0.7f);
    EXPECT_FLOAT_EQ(Value(Id("Vst1")), 0.1f);
    // Recorded as one change of the history, not as its parameter edits.
    EXPECT_EQ(History().GetNbTransactions(), 2u);
}

// The recorded load keeps the current preset's name as the browser's
// playlists know it, before and after; outside a playlist they know none.
TEST_F(PresetUndoTest, APresetLoadKeepsTheNamesShownBeforeAndAfter)
{
    // The second case shows that an ordinary text such as "No preset" is kept as it is, the third
    // that empty names stay empty.
    const struct
    {
        const char* mNameBefore;
        const char* mNameAfter;
    } cases[] = {{"Breathy Pad", "Growl Bass"}, {"Growl Bass", "No preset"}, {"", ""}};
    for (const auto& c : cases)
    {
        Advance(200);
        OnMessageThread([&] {
            mBrowser->mPlaylistName = c.mNameBefore;
            mComponent->BeginPresetChangeUndo(0);
            // The name changes between begin and end, so each side of the record has to be read at
            // its own moment; reading both at the end would give the new name twice.
            mBrowser->mPlaylistName = c.mNameAfter;
            mComponent->performEdit(kEditOriginComponent, Id("Vst0"), ParamValue(0.5f));
            mComponent->EndPresetChangeUndo();
        });
        // Numbered from 1: the newest is the last number.
        const UndoTransaction* newest = Inside(History()).GetTransaction(History().GetNbTransactions());
        ASSERT_NE(newest, nullptr);
        ASSERT_EQ(Inside(*newest).GetNbChanges(), 1u);
        // The cast gives null for another kind of change, so it also proves that the load was
        // recorded as a preset change.
        const auto* change = dynamic_cast<const PresetUndoableChange*>(&Inside(*newest).GetChange(0));
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(Inside(*change).GetNameBefore(), c.mNameBefore);
        EXPECT_EQ(Inside(*change).GetNameAfter(), c.mNameAfter);
    }
}

// Undo and redo of a parameter change mark the current preset modified
// themselves, also for parameters whose own edits never do.
TEST_F(PresetUndoTest, UndoAndRedoOfAnEditMarkThePresetModified)
{
    const struct
    {
        const char* mName;
        std::uint32_t mAddedFlags;
        std::optional<std::uint32_t> mFlags;
    } cases[] = {
        {"preset parameter", 0, std::nullopt},
        {"not set modified", kParamFlagNotSetModified, std::nullopt},
        {"sample kind only", 0, 1u << 7},
    };
    // Gives 0.4, 0.5 and 0.6 in turn. Vst2 starts at 0.5 and each step differs from the value
    // held, so there is something to record each time.
    float value = 0.3f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ParameterDescriptor& descriptor = Descriptor("Vst2");
        const std::uint32_t saved = descriptor.mFlags;
        // A case with mFlags set replaces all flags; the others add theirs to the parameter's own.
        descriptor.mFlags = c.mFlags.value_or(saved | c.mAddedFlags);
        value += 0.1f;
        Advance(200);
        EXPECT_TRUE(Edit(10, Id("Vst2"), ParamValue(value)));
        ASSERT_GE(History().GetNbTransactions(), 1u);
        for (const bool undo : {true, false})
        {
            // Cleared before each step, so the modified mark found afterwards can only come from
            // that undo or redo and not from the edit.
            mManager->SetModified(false);
            Advance(200);
            OnMessageThread([&] { undo ? History().Undo() : History().Redo(); });
            EXPECT_TRUE(mManager->IsModified()) << (undo ? "undo" : "redo");
        }
        // The redo came last, so the edited value is back and the next case starts from it.
        EXPECT_FLOAT_EQ(Value(Id("Vst2")), value);
        descriptor.mFlags = saved;
    }
}

TEST_F(PresetUndoTest, CancelledOrRefusedChangesLeaveRecordingOn)
{
    OnMessageThread([&] { mComponent->BeginPresetChangeUndo(0); });
    EXPECT_TRUE(Inside(*mComponent).IsPresetChangeUndoPending());
    // Cancelling drops the pending change and switches recording on again, without adding a
    // transaction.
    OnMessageThread([&] { mComponent->CancelPresetChangeUndo(); });
    EXPECT_FALSE(Inside(*mComponent).IsPresetChangeUndoPending());
    EXPECT_TRUE(History().IsEnabled());

    // A state being applied clears the history instead.
    EXPECT_TRUE(Edit(10, Id("Vst2"), ParamValue(0.9f)));
    OnMessageThread([&] { mComponent->BeginPresetChangeUndo(0); });
    // Raised only between begin and end: the end then clears the history instead of adding the
    // load, and still leaves recording on and nothing pending.
    mComponent->SetPresetLoadingFlag(true);
    OnMessageThread([&] { mComponent->EndPresetChangeUndo(); });
    mComponent->SetPresetLoadingFlag(false);
    EXPECT_EQ(History().GetNbTransactions(), 0u);
    EXPECT_TRUE(History().IsEnabled());
    EXPECT_FALSE(Inside(*mComponent).IsPresetChangeUndoPending());

    // Without a wrapper the change is refused before anything is touched.
    mManager->SetPresetParamWrapper(nullptr);
    // The exception comes before recording is switched off or a change is marked pending, so the
    // history stays usable without a cancel.
    EXPECT_ANY_THROW(OnMessageThread([&] { mComponent->BeginPresetChangeUndo(0); }));
    EXPECT_FALSE(Inside(*mComponent).IsPresetChangeUndoPending());
    EXPECT_TRUE(History().IsEnabled());
}
} // namespace
} // namespace Veloran::WrapperLib
