/*
 * Drives a BaseController through its parameter lookups, listener registrations and
 * hardware-controller decoding, with a recording listener to receive the notifications. The
 * fixture gives slots 0 and 1 the same instrument, so one name stands for a different id in each
 * slot. A subclass replaces the answers that steer the component: the set its caller works on, the
 * controller name and the filter focus. Tests change those fields between calls, so the order of
 * statements inside a test matters. Edits and the set swap run inside RunLocked on the message
 * loop.
 */
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/LockedLog.h"
#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using Testing::InstrumentDescBuilder;

// A component whose calling thread may be made to work on the alternate
// set, with a chosen hardware controller, host and browser focus.
class LookupComponent : public BaseController
{
public:
    // With 0 an id resolves in the live set; with 1 the same id resolves to a different object in
    // the alternate set.
    std::int32_t GetLayoutKind() override { return mLayoutKind; }
    std::string GetCurrentControllerName() override { return mControllerName; }
    bool GetBrowserFilterFocus() override
    {
        // Falling back to the base lets the remap test see what happens when no browser is there
        // to ask: RemapBrowseParam then throws a runtime_error.
        if (!mHasBrowser)
            return BaseController::GetBrowserFilterFocus();
        return mFilterFocus;
    }
    // Sets the number the next RegisterController returns, so the wrap at the top of the 32-bit
    // range can be reached without billions of registrations.
    void SetHandleCounter(std::uint32_t value) { mChangeSourceCounter = value; }
    void SetHost(const std::string& name) { mHostName = name; }

    std::int32_t mLayoutKind = 0;
    std::string mControllerName;
    bool mHasBrowser = false;
    bool mFilterFocus = false;
};

// Listener that stores notifications in order of arrival, so a test can check both how many came
// and what they carried.
class Recorder final : public IParamListener
{
public:
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override
    {
        // A value that is not a float is stored as -1.0f, which is outside what the tests send, so
        // it can't pass for an expected value.
        mSeen.push_back({id, value.IsFloat() ? value.GetFloat() : -1.0f, source});
    }
    struct Seen
    {
        ParamId mId;
        float mValue;
        ChangeSource mSource;
    };
    std::vector<Seen> mSeen;
};

// Owns one component and one instrument per test. Slots 0 and 1 are filled; slots 2 and 3 are left
// without parameters and serve as the misses.
class LookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        // The defaults are chosen to be told apart later: Gain's 0.5 is what FindParamFloat must
        // return in both sets before any edit.
        builder.AddContinuous("Gain", 0.5f);
        builder.AddDiscrete("Mode", {"a", "b", "c", "d", "e"}, 0.0f);
        // The reserved lookups find these parameters under the same names. No "Oct Plus" or "CPU"
        // is added, which is why the tests can use those entries as absent ones.
        builder.AddContinuous("Browse Preset", 0.0f);
        builder.AddContinuous("Validate Preset", 0.0f);
        builder.AddContinuous("Browse Filter", 0.0f);
        builder.AddContinuous("Validate Filter", 0.0f);
        // The last argument sets this parameter apart from the ones above: GetVstParamInfo refuses
        // Depth but answers for Mode, which is added without it.
        builder.AddContinuous("Depth", 0.25f, true);
        builder.AddContinuous("MIDI Channel", 0.0f, true);
        builder.AddContinuous("Macro Edited", 0.0f, true);
        builder.AddContinuous("MIDI Controller", 0.5f, true);
        mComponent = new LookupComponent();
        for (std::uint32_t slot : {0u, 1u})
        {
            // The instrument id has to be in place first, because CreateSlotParameters is given
            // just the slot number here.
            Inside(*mComponent).SetSlotInstrumentId(slot, mInstrument);
            // A fatal failure in SetUp makes the test body be skipped, while TearDown still runs.
            ASSERT_TRUE(mComponent->CreateSlotParameters(slot));
        }
    }
    void TearDown() override
    {
        // Goes over all slots, including those never filled and slot 0 after a test has released
        // it itself, so releasing an empty slot must be harmless.
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            mComponent->ReleaseSlotParameters(slot);
        // The component is reference counted and is not deleted directly. A result other than 0
        // means something still holds a reference to it.
        EXPECT_EQ(mComponent->release(), 0u);
    }
    // The id depends on name and slot but not on the set: live and alternate parameters share it,
    // and the component's current set decides which object it reaches.
    ParamId Id(const std::string& name, std::uint32_t slot = 0)
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name, slot);
    }
    // Turns the expected exception into its text so that it can be compared exactly. Just
    // std::out_of_range is caught; another type escapes and fails the test. The fallback text
    // makes a missing throw readable in the failure message.
    static std::string Raised(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const std::out_of_range& e)
        {
            return e.what();
        }
        return "(nothing raised)";
    }

    LookupComponent* mComponent = nullptr;
    std::uint32_t mInstrument = 0;
};
} // namespace

TEST_F(LookupTest, LookupsByIdRaiseOrStayQuiet)
{
    // Slot 1's parameter carries the plain name, with no slot added to it.
    EXPECT_EQ(mComponent->GetParamInterface(Id("Gain", 1)).GetName(), "Gain");
    EXPECT_EQ(mComponent->GetParamInterface(Id("Depth")).GetId(), Id("Depth"));
    struct Case
    {
        ParamId mId;
        std::string mText;
    };
    // The ids are printed as unsigned decimals, so 0xFFFFFFFF must read 4294967295 and not -1.
    for (const Case& c :
         {Case{0xFFFFFFFFu, "ParamInterface 4294967295 not found"}, Case{57u, "ParamInterface 57 not found"},
          Case{2000000u, "ParamInterface 2000000 not found"}, Case{3000001u, "ParamInterface 3000001 not found"}})
    {
        EXPECT_EQ(Raised([&] { mComponent->GetParamInterface(c.mId); }), c.mText);
        // The null listener does no harm here, since the unknown id raises with the same text as
        // the plain lookup.
        EXPECT_EQ(Raised([&] { mComponent->RegisterParamListener(c.mId, nullptr); }), c.mText);
        // The quiet counterpart: the same miss gives a null pointer instead of an exception.
        EXPECT_EQ(mComponent->FindCurrentParamInterface(c.mId), nullptr);
    }
    EXPECT_NE(mComponent->FindCurrentParamInterface(Id("Gain")), nullptr);
    // The range names the set explicitly, so this lookup can read either set whatever the
    // component's current one is.
    EXPECT_EQ(mComponent->FindParamFloat(Id("Gain"), mComponent->GetSlotRange(0, false)), 0.5f);
    // Slot 0's alternate set is made with the live one, at its defaults.
    EXPECT_EQ(mComponent->FindParamFloat(Id("Gain"), mComponent->GetSlotRange(0, true)), 0.5f);
    // Building the range with instrument 0 succeeds but leaves it without parameters, so the id
    // that gave 0.5 a moment ago now gives nullopt.
    ASSERT_TRUE(
        mComponent->CreateSlotParameters(mComponent->GetSlotRange(0, true), ReservedParamIdTable::kSecondSet, 0));
    EXPECT_EQ(mComponent->FindParamFloat(Id("Gain"), mComponent->GetSlotRange(0, true)), std::nullopt);
}

// The component's notices of a missing listener parameter and of its
// editor's attachment end with where they come from, right after their
// text: the component's source unit, the line and the operation.
TEST_F(LookupTest, NoticesEndWithTheirSourceLocation)
{
    // Ends with the colon that comes right before the line number, so the digits start where this
    // text stops.
    static constexpr const char* kUnit = "wrapperlib/src/VST3/BaseController:";
    // The text at the start of a line, the location after it, then the line's end.
    const auto locatedAfter = [](const std::string& log, const std::string& text, const std::string& operation) {
        // The same text may appear on several log lines with other endings, so the search goes on
        // from at + 1 until one occurrence has the full location behind it.
        for (std::size_t at = log.find("| " + text); at != std::string::npos; at = log.find("| " + text, at + 1))
        {
            // The 2 skips the "| " that was searched for together with the text.
            std::size_t k = at + 2 + text.size();
            if (log.compare(k, std::strlen(kUnit), kUnit) != 0)
                continue;
            k += std::strlen(kUnit);
            // Remembers where the number starts. Any line number is accepted as long as it has at
            // least one digit, so moving code in the component does not break the test.
            const std::size_t digits = k;
            // The cast is needed because isdigit is undefined for negative char values.
            while (k < log.size() && std::isdigit(static_cast<unsigned char>(log[k])))
                ++k;
            // The 7 counts the fixed characters around the operation: three in " [ " and four in "
            // ] \n". A log that stops short compares unequal and does not match.
            if (k > digits && log.compare(k, operation.size() + 7, " [ " + operation + " ] \n") == 0)
                return true;
        }
        return false;
    };
    const std::string component = "Veloran::WrapperLib::BaseController::";
    // Builds a notice that begins with a line break and spans two further lines. For inParamId it
    // reads "inParamId = 2000007", then "GetParamIndex(inParamId) = 2000007"; the index is
    // expected to equal the id, and the location follows the second line.
    const auto missing = [](const char* name, ParamId id) {
        return std::string("\n[LOG] ## ") + name + " = " + std::to_string(id) +
               "\n[LOG] ## InternalParamIds::GetParamIndex(" + name + ") = " + std::to_string(id);
    };
    Recorder recorder;
    const ParamId unknown = 2000007u;
    // Fills the end of a move that the case is not about, leaving the unknown id at the other end
    // to cause the expected notice.
    constexpr ParamId kNoId = 0xFFFFFFFFu;
    // Each case pairs a call with the notices it must log, every notice given as its text and the
    // operation that has to be named after it.
    const struct
    {
        const char* mWhat;
        std::function<void()> mCall;
        std::vector<std::pair<std::string, std::string>> mLines;
    } cases[] = {
        {"unregistering from a missing parameter",
         [&] { mComponent->UnregisterController(unknown, &recorder); },
         {{missing("inParamId", unknown), "UnregisterController"}}},
        {"moving away from a missing parameter",
         [&] { mComponent->ChangeRegisteredController(&recorder, unknown, kNoId); },
         {{missing("inOldParamId", unknown), "ChangeRegisteredController"}}},
        {"moving to a missing parameter",
         [&] { mComponent->ChangeRegisteredController(&recorder, kNoId, unknown); },
         {{missing("inNewParamId", unknown), "ChangeRegisteredController"}}},
        {"the editor attached", [&] { mComponent->editorAttached(nullptr); }, {{"In : ", "editorAttached"}}},
        {"the editor removed", [&] { mComponent->editorRemoved(nullptr); }, {{"In : ", "editorRemoved"}}},
        {"no editor destroyed without a view",
         [&] { mComponent->editorDestroyed(nullptr); },
         {{"In : ", "editorDestroyed"},
          {"inView is null", "editorDestroyed"},
          {"mPlugView already destroyed and null", "editorDestroyed"}}},
        {"the view forgotten though the host names none",
         [&] {
             // Only compared, never used: the component has no editor to hand it to.
             static char view;
             // With a null argument editorDestroyed takes one of two paths: a null mPlugView is
             // reported as already destroyed, a set one is cleared and reported differently.
             // Setting it here selects the second.
             Inside(*mComponent).SetPlugView(reinterpret_cast<Steinberg::IPlugView*>(&view));
             mComponent->editorDestroyed(nullptr);
             EXPECT_EQ(Inside(*mComponent).GetPlugView(), nullptr);
         },
         {{"mPlugView != null but inView == null -> we delete mPlugView anyway", "editorDestroyed"},
          {"Out : ", "editorDestroyed"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // A new log per case keeps notices of earlier cases from satisfying this one. Colours are
        // off because the matcher needs the text and its location to be directly adjacent.
        Testing::LockedLog log(
            "LogInRelease 1\nLogOutputColors 0\ninternal debug\ngui debug\ninit debug\nexit debug\n");
        PluginMessageLoop::GetInstance().RunLocked(c.mCall);
        const std::string text = log.Text();
        // EXPECT rather than ASSERT, so one missing notice does not hide the others of the same
        // case.
        for (const auto& [line, operation] : c.mLines)
            EXPECT_TRUE(locatedAfter(text, line, component + operation)) << line << "\n" << text;
    }
}

TEST_F(LookupTest, ReservedGettersByTableAndEntry)
{
    // Addresses are compared, not values: the table and the id must lead to the very same object.
    EXPECT_EQ(&mComponent->GetReservedVstParamInterface(kReservedVstBrowsePreset, 1),
              &mComponent->GetParamInterface(Id("Browse Preset", 1)));
    EXPECT_EQ(&mComponent->GetReservedInternalParamInterface(kReservedInternalMIDIChannel, 0),
              &mComponent->GetParamInterface(Id("MIDI Channel")));
    // This getter returns a pointer and answers a miss with null, where the two above return
    // references and raise.
    EXPECT_EQ(mComponent->GetReservedSlotParamInterface(kGeneralMacroEdited, 1),
              &mComponent->GetParamInterface(Id("Macro Edited", 1)));
    // Three ways to miss: an entry the instrument has no parameter for, an entry past the end of
    // the table, and a slot without parameters.
    EXPECT_EQ(mComponent->GetReservedSlotParamInterface(kGeneralMultiCore, 0), nullptr);
    EXPECT_EQ(mComponent->GetReservedSlotParamInterface(kGeneralCount, 0), nullptr);
    EXPECT_EQ(mComponent->GetReservedSlotParamInterface(kGeneralMacroEdited, 2), nullptr);

    EXPECT_EQ(Raised([&] { mComponent->GetReservedVstParamInterface(kReservedVstOctPlus, 0); }),
              "ParamInterface for reserved vst Oct Plus not found");
    EXPECT_EQ(Raised([&] { mComponent->GetReservedVstParamInterface(kReservedVstBrowsePreset, 3); }),
              "ParamInterface for reserved vst Browse Preset not found");
    // The entry past the end has no name to print, so the message keeps two spaces in a row where
    // the name would be.
    EXPECT_EQ(Raised([&] { mComponent->GetReservedVstParamInterface(kReservedVstCount, 0); }),
              "ParamInterface for reserved vst  not found");
    EXPECT_EQ(Raised([&] { mComponent->GetReservedInternalParamInterface(kReservedInternalCPU, 0); }),
              "ParamInterface for reserved internal CPU not found");
    EXPECT_EQ(Raised([&] { mComponent->GetReservedInternalParamInterface(kReservedInternalMIDIChannel, 2); }),
              "ParamInterface for reserved internal MIDI Channel not found");

    // The Has queries answer the same kinds of miss with false, so a caller can ask first instead
    // of catching an exception.
    EXPECT_TRUE(mComponent->HasReservedVstParam(kReservedVstValidateFilter, 1));
    EXPECT_FALSE(mComponent->HasReservedVstParam(kReservedVstValidateFilter, 2));
    EXPECT_FALSE(mComponent->HasReservedVstParam(kReservedVstCount, 0));
    EXPECT_TRUE(mComponent->HasReservedInternalParam(kReservedInternalMIDIChannel, 0));
    EXPECT_FALSE(mComponent->HasReservedInternalParam(kReservedInternalMIDIChannel, 3));
}

TEST_F(LookupTest, HandlesAdvanceAndWrap)
{
    Recorder recorder;
    // Handles start at 11 and go up by 2.
    EXPECT_EQ(mComponent->RegisterController(Id("Gain"), &recorder), 11u);
    // An id that matches nothing neither raises nor stops the count: it still uses up 13, and the
    // next registration gets 15.
    EXPECT_EQ(mComponent->RegisterController(0xFFFFFFFFu, &recorder), 13u);
    EXPECT_EQ(mComponent->RegisterController(Id("Gain", 1), &recorder), 15u);
    mComponent->SetHandleCounter(4294967295u);
    EXPECT_EQ(mComponent->RegisterController(Id("Depth"), &recorder), 4294967295u);
    // After the largest value the sequence goes on at 13, not at 1 as plain unsigned addition of 2
    // would give, nor at 11.
    EXPECT_EQ(mComponent->RegisterController(Id("Depth"), &recorder), 13u);
    // The recorder is a local whose address was handed out, so it is unregistered from these ids
    // before it goes out of scope.
    mComponent->UnregisterController(Id("Gain"), &recorder);
    mComponent->UnregisterController(Id("Gain", 1), &recorder);
    mComponent->UnregisterController(Id("Depth"), &recorder);
}

TEST_F(LookupTest, RegistrationsFollowTheSlotOfTheId)
{
    // Edits are made on the message thread.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Recorder recorder;
        ParameterNotifier& notifier = Inside(*mComponent).GetParameterNotifier();
        const ParamId slot1Gain = Id("Gain", 1);
        mComponent->RegisterController(slot1Gain, &recorder);
        // The two slots' Gain ids are counted apart, so a registration in one does not show in the
        // other.
        EXPECT_EQ(Inside(notifier).GetNbListeners(slot1Gain), 1u);
        EXPECT_EQ(Inside(notifier).GetNbListeners(Id("Gain")), 0u);
        ASSERT_TRUE(mComponent->performEdit(kChangeSourceInternal, slot1Gain, ParamValue(0.75f)));
        // The notification has arrived by the time performEdit returns. ASSERT is used because the
        // next line indexes the vector; inside the lambda it leaves just the lambda.
        ASSERT_EQ(recorder.mSeen.size(), 1u);
        EXPECT_EQ(recorder.mSeen[0].mId, slot1Gain);

        // Moved to slot 0's parameter: the slot 1 edit is no longer heard.
        mComponent->ChangeRegisteredController(&recorder, slot1Gain, Id("Gain"));
        EXPECT_EQ(Inside(notifier).GetNbListeners(slot1Gain), 0u);
        EXPECT_EQ(Inside(notifier).GetNbListeners(Id("Gain")), 1u);
        mComponent->performEdit(kChangeSourceInternal, slot1Gain, ParamValue(0.5f));
        // The count stays at 1 although slot 1's value did change, which shows the old
        // registration is gone.
        EXPECT_EQ(recorder.mSeen.size(), 1u);

        // Unknown ids are logged and skipped: nothing moves.
        mComponent->ChangeRegisteredController(&recorder, Id("Gain"), 2000007u);
        // The listener has left Gain even though the new id was not found, so after such a call it
        // hears neither of the two.
        EXPECT_EQ(Inside(notifier).GetNbListeners(Id("Gain")), 0u);
        mComponent->UnregisterController(57u, &recorder);

        // Reserved registrations through the table, removed again.
        EXPECT_TRUE(mComponent->AddReservedInternalListener(kReservedInternalMIDIChannel, 1, &recorder));
        EXPECT_EQ(Inside(notifier).GetNbListeners(Id("MIDI Channel", 1)), 1u);
        EXPECT_TRUE(mComponent->RemoveReservedInternalListener(kReservedInternalMIDIChannel, 1, &recorder));
        EXPECT_EQ(Inside(notifier).GetNbListeners(Id("MIDI Channel", 1)), 0u);
        // Adding reports a miss with false instead of raising, both for an entry the instrument
        // lacks and for a slot without parameters.
        EXPECT_FALSE(mComponent->AddReservedInternalListener(kReservedInternalCPU, 1, &recorder));
        EXPECT_FALSE(mComponent->AddReservedInternalListener(kReservedInternalMIDIChannel, 3, &recorder));
        EXPECT_TRUE(mComponent->AddReservedSlotListener(kGeneralMacroEdited, 0, &recorder));
        EXPECT_EQ(Inside(notifier).GetNbListeners(Id("Macro Edited")), 1u);
        EXPECT_TRUE(mComponent->RemoveReservedSlotListener(kGeneralMacroEdited, 0, &recorder));
        EXPECT_FALSE(mComponent->AddReservedSlotListener(kGeneralCount, 0, &recorder));
    });
}

TEST_F(LookupTest, AlternateSetHasItsOwnParametersAndListenerMaps)
{
    // Edits are made on the message thread.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The same instrument prepared in slot 1's alternate set.
        ASSERT_TRUE(mComponent->CreateSlotParameters(mComponent->GetSlotRange(1, true),
                                                     ReservedParamIdTable::kSecondSet, mInstrument));
        // These references are taken while the live set is current, as the objects to compare with
        // once mLayoutKind changes.
        ParamInterface& live = mComponent->GetParamInterface(Id("Gain", 1));
        ParamInterface& liveZero = mComponent->GetParamInterface(Id("Gain"));
        mComponent->mLayoutKind = 1;
        ParamInterface& alternate = mComponent->GetParamInterface(Id("Gain", 1));
        EXPECT_NE(&live, &alternate);
        EXPECT_EQ(mComponent->GetSlotInstrumentIdInTable(IProcessController::kAlternateTable, 1), mInstrument);
        EXPECT_EQ(mComponent->GetSlotProcessorId(2), 0u);
        // Slot 0's alternate set emptied: the lookup raises.
        // Slot 0's own alternate set exists from the start.
        EXPECT_NE(&mComponent->GetParamInterface(Id("Gain")), &liveZero);
        mComponent->mLayoutKind = 0;
        ASSERT_TRUE(
            mComponent->CreateSlotParameters(mComponent->GetSlotRange(0, true), ReservedParamIdTable::kSecondSet, 0));
        mComponent->mLayoutKind = 1;
        // Slot 0's live set still has Gain, but the lookup does not fall back to it: a thread on
        // the alternate set sees that set alone.
        EXPECT_THROW(mComponent->GetParamInterface(Id("Gain")), std::out_of_range);

        Recorder recorder;
        ParameterNotifier& notifier = Inside(*mComponent).GetParameterNotifier();
        // The listener joins the map of the current set, here the alternate one, so it counts as
        // pending and not as listening to the live parameter.
        EXPECT_EQ(&mComponent->AddParamListener(Id("Gain", 1), &recorder), &alternate);
        EXPECT_EQ(Inside(notifier).GetNbListeners(Id("Gain", 1)), 0u);
        EXPECT_EQ(Inside(notifier).GetNbPendingListeners(Id("Gain", 1)), 1u);
        EXPECT_TRUE(mComponent->AddReservedInternalListener(kReservedInternalMIDIChannel, 1, &recorder));
        EXPECT_EQ(Inside(notifier).GetNbPendingListeners(Id("MIDI Channel", 1)), 1u);

        // The swap moves the alternate maps live with their parameters.
        mComponent->mLayoutKind = 0;
        mComponent->SwapSlotSets(1);
        // The swap exchanges the objects themselves, so the pointer obtained earlier for the
        // alternate parameter is now the live one.
        EXPECT_EQ(&mComponent->GetParamInterface(Id("Gain", 1)), &alternate);
        EXPECT_EQ(Inside(notifier).GetNbListeners(Id("Gain", 1)), 1u);
        EXPECT_EQ(Inside(notifier).GetNbPendingListeners(Id("Gain", 1)), 0u);
        // Shows that the listener moved along: an edit of the live parameter now reaches a
        // recorder that was registered before the swap.
        mComponent->performEdit(kChangeSourceInternal, Id("Gain", 1), ParamValue(0.125f));
        ASSERT_EQ(recorder.mSeen.size(), 1u);
        EXPECT_FLOAT_EQ(recorder.mSeen[0].mValue, 0.125f);
    });
}

TEST_F(LookupTest, ControllerSelectionGoesBackToTheFirstEntry)
{
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The parameter starts at 0.5, so the 0.0 read next can come from the reset alone.
        EXPECT_TRUE(mComponent->ResetControllerSelection());
        EXPECT_FLOAT_EQ(mComponent->GetParamValue(Id("MIDI Controller")), 0.0f);
        // Slot 1's selection is not the component's.
        EXPECT_FLOAT_EQ(mComponent->GetParamValue(Id("MIDI Controller", 1)), 0.5f);
        // Without slot 0's parameters there is no selection to reset, and the call says so by
        // returning false.
        mComponent->ReleaseSlotParameters(0);
        EXPECT_FALSE(mComponent->ResetControllerSelection());
    });
}

TEST_F(LookupTest, VstParamInfoFromTheCurrentSet)
{
    std::int32_t type = -1;
    std::int32_t items = -1;
    std::string name;
    ASSERT_TRUE(mComponent->GetVstParamInfo(Id("Mode", 1), type, items, name));
    EXPECT_EQ(type, kParamTypeDiscrete);
    // One item for each of the five labels given to Mode in SetUp.
    EXPECT_EQ(items, 5);
    EXPECT_EQ(name, "Mode");
    // Put back to -1 so the last check can prove that the refused calls leave the output
    // untouched.
    type = -1;
    EXPECT_FALSE(mComponent->GetVstParamInfo(Id("Depth"), type, items, name));
    EXPECT_FALSE(mComponent->GetVstParamInfo(0xFFFFFFFFu, type, items, name));
    EXPECT_FALSE(mComponent->GetVstParamInfo(77u, type, items, name));
    EXPECT_EQ(type, -1);
}

TEST_F(LookupTest, BrowseRemapFollowsTheFilterFocus)
{
    ParamId id = Id("Browse Preset");
    // The base's answer is in use here because mHasBrowser is still false; the flag must be set
    // before the table below runs.
    EXPECT_THROW(mComponent->RemapBrowseParam(id), std::runtime_error);
    mComponent->mHasBrowser = true;
    struct Case
    {
        bool mFocus;
        std::string mFrom;
        std::string mTo;
    };
    // With focus on the filter the preset ids become filter ids, without it the reverse. Ids
    // already on the right side, and Gain, which has no counterpart, stay as they are.
    for (const Case& c :
         {Case{true, "Browse Preset", "Browse Filter"}, Case{true, "Validate Preset", "Validate Filter"},
          Case{true, "Browse Filter", "Browse Filter"}, Case{true, "Gain", "Gain"},
          Case{false, "Browse Filter", "Browse Preset"}, Case{false, "Validate Filter", "Validate Preset"},
          Case{false, "Browse Preset", "Browse Preset"}})
    {
        mComponent->mFilterFocus = c.mFocus;
        // The remap rewrites its argument in place, so the id is set afresh for each case.
        id = Id(c.mFrom);
        mComponent->RemapBrowseParam(id);
        EXPECT_EQ(id, Id(c.mTo)) << c.mFrom << " focus " << c.mFocus;
    }
}

TEST_F(LookupTest, GenericControllerStepsFromTheLastValue)
{
    mComponent->mControllerName = BaseController::kGenericControllerName;
    const ParamId id = Id("Gain") + 500000u; // an id no other test uses
    using Step = BaseController::EncoderStep;
    struct Case
    {
        float mValue;
        Step mStep;
    };
    // The steps depend on order, as each value is compared with the one before. 0.4 has no
    // predecessor and gives 0; 0.6 is higher and gives 1; 0.6 again repeats the last direction;
    // 0.3 is lower and gives -1, and so does its repeat.
    for (const Case& c :
         {Case{0.4f, {0, 0}}, Case{0.6f, {1, 0}}, Case{0.6f, {1, 0}}, Case{0.3f, {-1, 0}}, Case{0.3f, {-1, 0}}})
        EXPECT_EQ(mComponent->DecodeRelativeEncoder(id, c.mValue), c.mStep) << c.mValue;
}

TEST_F(LookupTest, OtherControllersDecodeAroundTheCentre)
{
    // Edits are made on the message thread.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mComponent->mControllerName = "Some Surface";
        Recorder recorder;
        mComponent->RegisterController(Id("Gain"), &recorder);
        using Step = BaseController::EncoderStep;
        // 64/127 is the resting position and gives no step. 0.0 gives none either, though it lies
        // below the centre, and neither of them edits the parameter.
        EXPECT_EQ(mComponent->DecodeRelativeEncoder(Id("Gain"), 64.0f / 127.0f), Step{});
        EXPECT_EQ(mComponent->DecodeRelativeEncoder(Id("Gain"), 0.0f), Step{});
        EXPECT_TRUE(recorder.mSeen.empty());
        // The distance from the centre does not count, just the side: 66 is 2 above and gives 1,
        // 60 is 4 below and gives -1.
        EXPECT_EQ(mComponent->DecodeRelativeEncoder(Id("Gain"), 66.0f / 127.0f), (Step{1, 0}));
        EXPECT_EQ(mComponent->DecodeRelativeEncoder(Id("Gain"), 60.0f / 127.0f), (Step{-1, 0}));
        // Each decoded turn re-centres the parameter.
        ASSERT_EQ(recorder.mSeen.size(), 2u);
        EXPECT_FLOAT_EQ(recorder.mSeen[1].mValue, 64.0f / 127.0f);
        EXPECT_EQ(recorder.mSeen[1].mSource, kChangeSourceInternal);
        mComponent->UnregisterController(Id("Gain"), &recorder);
    });
}

TEST_F(LookupTest, CompactControllerAccumulatesFiveDetents)
{
    mComponent->mControllerName = BaseController::kCompactControllerMk2Name;
    std::vector<std::int32_t> steps;
    for (int i = 0; i < 5; ++i)
        steps.push_back(mComponent->StepFromEncoder(1).mStep);
    // Each call adds 1 to a running sum, and the step comes out when it reaches 5.
    EXPECT_EQ(steps, (std::vector<std::int32_t>{0, 0, 0, 0, 1}));
    // The sum starts again from zero after a step: 3 and then 1 make 4, one short of the next
    // step.
    EXPECT_EQ(mComponent->StepFromEncoder(3).mStep, 0);
    EXPECT_EQ(mComponent->StepFromEncoder(1).mStep, 0);
    // A turn back resets the sum.
    EXPECT_EQ(mComponent->StepFromEncoder(-1).mStep, 0);
    // The reversal counted as -1, these three bring the sum to -4, and the call after them reaches
    // -5 and gives the step back.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mComponent->StepFromEncoder(-1).mStep, 0);
    EXPECT_EQ(mComponent->StepFromEncoder(-1).mStep, -1);
    mComponent->mControllerName = "Some Surface";
    // Under another controller name nothing is accumulated: -9 and 4 give a step at once, cut down
    // to their sign.
    EXPECT_EQ(mComponent->StepFromEncoder(-9).mStep, -1);
    EXPECT_EQ(mComponent->StepFromEncoder(4).mStep, 1);
}

TEST_F(LookupTest, PocketButtonsToggleOnlyUnderThatHost)
{
    // The toggle state is kept by id, so an offset away from the real parameters keeps this button
    // apart from theirs.
    const ParamId id = Id("Mode") + 600000u;
    mComponent->mControllerName = BaseController::kPocketControllerName;
    // The host is told by its executable, not by the name it gives.
    struct PathGuard
    {
        ~PathGuard() { TestAccess<HostExecutable>::SetHostFullPath(""); }
    } guard;
    TestAccess<HostExecutable>::SetHostFullPath("/opt/Studio One 6/Studio One");
    EXPECT_FLOAT_EQ(mComponent->ConvertControllerButton(id, 0.7f), 0.7f);
    // The reported name alone does not switch toggling on: the value still passes through
    // unchanged.
    mComponent->SetHost("Bitwig Studio");
    EXPECT_FLOAT_EQ(mComponent->ConvertControllerButton(id, 0.7f), 0.7f);
    TestAccess<HostExecutable>::SetHostFullPath("/opt/bitwig-studio/bitwig-studio");
    mComponent->SetHost("");
    // Once the path matches, the incoming value is ignored and each call flips the state: 0.7
    // gives 1, 0.7 gives 0, and 0.0 gives 1 again. The calls that passed through earlier did not
    // flip it.
    EXPECT_FLOAT_EQ(mComponent->ConvertControllerButton(id, 0.7f), 1.0f);
    EXPECT_FLOAT_EQ(mComponent->ConvertControllerButton(id, 0.7f), 0.0f);
    EXPECT_FLOAT_EQ(mComponent->ConvertControllerButton(id, 0.0f), 1.0f);
    // The path still matches here, so the pass-through shows that the controller name is required
    // as well.
    mComponent->mControllerName = "Some Surface";
    EXPECT_FLOAT_EQ(mComponent->ConvertControllerButton(id, 0.25f), 0.25f);
}
} // namespace Veloran::WrapperLib
