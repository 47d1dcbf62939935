// The demo instrument as the live parameter model holds it: its description
// read from the shipped content, parameter objects for the three slots, the
// reserved id tables, an undoable group of edits and the preferences file.
#include "wrapperlib/src/ParameterUndoableChange.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Veloran::WrapperLib;
using Testing::FakeComponent;

// The same number goes to the content loader and to the slots; the slots find their descriptions
// under it.
constexpr std::uint32_t kDemoInstrument = 84;
// One millisecond for a clock that counts nanoseconds, as the one handed to the undo system below
// does.
constexpr std::int64_t kMs = 1000000;

// Counts the notifications of the parameters it watches.
class CountingListener : public IParamListener
{
public:
    // Indexing the map creates a missing entry with 0, so the first notification gives 1, and an
    // id without any reads as 0.
    void ParamChangedNotification(ParamId id, const ParamValue&, ChangeSource) override { ++mCounts[id]; }
    std::map<ParamId, int> mCounts;
};

class DemoParameterModel : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Both singletons are emptied first, so what the tests see comes from the load below and
        // not from an earlier suite.
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        const std::string host = "Test Host";
        auto loader = ContentLoader::CreateContentLoader(kDemoInstrument, true, {});
        // The answer is stored and not checked here; SetUp asserts it, so each test stops early
        // when the content could not be read.
        sLoadResult = loader->Load(std::string(CONTENT_DIR) + "/Corvane DORER.xml", const_cast<std::string*>(&host));
    }

    void SetUp() override
    {
        ASSERT_EQ(sLoadResult, Veloran::kLoadRead);
        // Runs after the descriptions are in place, since the parameter objects of a slot are
        // built from them.
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            mComponent.SetSlotInstrument(slot, kDemoInstrument);
    }

    const InstrumentParamDesc& Descriptions() const
    {
        return CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kDemoInstrument);
    }

    // The id is the index within the instrument plus the slot times the stride, so the same name
    // gives three ids that differ by whole strides. An unknown name records a failure and falls
    // back to index 0 instead of throwing.
    ParamId IdOf(const std::string& name, std::uint32_t slot) const
    {
        const auto index = Descriptions().GetParamIdFromName(name);
        EXPECT_TRUE(index.has_value()) << name;
        return index.value_or(0) + slot * kParamIdSlotStride;
    }

    // The id must have a parameter object: the result of the lookup is used without a null check.
    float ValueOf(ParamId id) { return mComponent.FindParam(id)->GetValue().GetFloat(); }

    static inline std::uint32_t sLoadResult = 0;
    FakeComponent mComponent;
};

TEST_F(DemoParameterModel, EverySlotHasOneParameterObjectPerDescriptor)
{
    const InstrumentParamDesc& desc = Descriptions();
    // The last index of each kind must have an object and the one after it none, which pins the
    // upper end of both ranges without walking through them. Internal parameters have a range of
    // their own, hence the second pair of checks.
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const ParamId lastVst =
            MakeParamId(slot, static_cast<std::uint32_t>(desc.mVstParamDescriptors.size() - 1), false);
        const ParamId lastInternal =
            MakeParamId(slot, static_cast<std::uint32_t>(desc.mInternalParamDescriptors.size() - 1), true);
        ASSERT_NE(mComponent.FindVstParam(lastVst), nullptr) << slot;
        EXPECT_EQ(mComponent.FindParam(lastVst + 1), nullptr) << slot;
        ASSERT_NE(mComponent.FindParam(lastInternal), nullptr) << slot;
        EXPECT_EQ(mComponent.FindParam(lastInternal + 1), nullptr) << slot;
    }
    // Parameters start at their descriptors' defaults, and the host sees the description's names.
    const ParamId cutoff = IdOf("Filter Cutoff", 2);
    EXPECT_FLOAT_EQ(ValueOf(cutoff), mComponent.GetParamDescriptor(cutoff).mDefaultValue.GetFloat());
    Steinberg::Vst::ParameterInfo info = mComponent.FindVstParam(cutoff)->getInfo();
    // The parameter is looked up as "Filter Cutoff", but the host is shown the shorter display
    // name.
    EXPECT_EQ(HostTextToUtf8(info.title), "Cutoff");
}

TEST_F(DemoParameterModel, ReservedIdTablesPointAtEachSlotsParameters)
{
    ReservedParamIdTable table(&mComponent);
    // The slots are filled in one loop and checked in another, so a fill that overwrote the rows
    // of an earlier slot would be noticed.
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        table.FillSlot(kDemoInstrument, ReservedParamIdTable::kCurrentSet, slot);
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const auto presetLoading = table.GetGeneralParamId(slot, kGeneralPresetLoading);
        ASSERT_TRUE(presetLoading.has_value()) << slot;
        // Compared with the id found by name, so the table and the description have to agree for
        // this slot.
        EXPECT_EQ(*presetLoading, IdOf(kGeneralParamNames[kGeneralPresetLoading], slot));
        // The demo has no editor size parameter: its row stays empty.
        EXPECT_FALSE(table.GetGeneralParamId(slot, kGeneralGUISize).has_value()) << slot;
        const auto firstNote = table.GetGeneralParamId(slot, kGeneralKeyboardNote1);
        ASSERT_TRUE(firstNote.has_value()) << slot;
        EXPECT_EQ(*firstNote, IdOf("KeyboardNote1", slot));
    }
    // The second set stays empty until the component prepares a slot there.
    EXPECT_FALSE(table.GetMidiControllerParamIdInSet(ReservedParamIdTable::kSecondSet, 0, 0).has_value());
}

TEST_F(DemoParameterModel, AGroupOfEditsIsNotifiedUndoneAndRedoneAsOneTransaction)
{
    std::int64_t now = 1000000 * kMs;
    // The undo system reads this variable as its clock, so the test decides how far apart the
    // edits are and does not depend on the speed of the machine.
    UndoSystem undo([&now] { return now; });
    // Two parameters of slot 0 and one of slot 1, with one name used in both slots, so mixing up
    // slots would show.
    const std::vector<ParamId> ids = {IdOf("Filter Cutoff", 0), IdOf("Brightness", 0), IdOf("Filter Cutoff", 1)};
    CountingListener listener;
    for (ParamId id : ids)
        mComponent.RegisterParamListener(id, &listener);

    std::vector<float> before;
    const std::vector<float> after = {0.25f, 0.9f, 0.6f};
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        // Read before the edit, because the undo step needs the old value.
        before.push_back(ValueOf(ids[i]));
        ASSERT_TRUE(mComponent.performEdit(kChangeSourceFirstController, ids[i], ParamValue(after[i])));
        // The edit has already been made; this records it, with the old and the new value, for
        // Undo and Redo to apply.
        undo.AddChange(
            std::make_unique<ParameterUndoableChange>(ids[i], ParamValue(before[i]), ParamValue(after[i]), mComponent));
        now += 30 * kMs; // well inside one transaction's window
    }
    // Recording the change must not notify again, so the count stays at one for each edit.
    for (ParamId id : ids)
        EXPECT_EQ(listener.mCounts[id], 1) << id;
    // The edits lie 30 ms apart, at 0, 30 and 60 ms, and are merged into one transaction. A single
    // Undo therefore takes back all three.
    EXPECT_EQ(undo.GetNbTransactions(), 1u);

    undo.Undo();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_FLOAT_EQ(ValueOf(ids[i]), before[i]) << i;
        // The second notification comes from the undo, which goes through the component just like
        // an edit.
        EXPECT_EQ(listener.mCounts[ids[i]], 2) << i;
    }
    undo.Redo();
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_FLOAT_EQ(ValueOf(ids[i]), after[i]) << i;
    // Slot 2 was never touched.
    EXPECT_FLOAT_EQ(ValueOf(IdOf("Filter Cutoff", 2)), before[0]);
}

TEST_F(DemoParameterModel, PreferencesOfTheSlotSurviveASaveAndAReload)
{
    const InstrumentParamDesc& desc = Descriptions();
    ASSERT_FALSE(desc.mPrefFileParams.empty()) << "the demo declares parameters saved in the preferences file";
    // mkdtemp replaces the six X characters in place, so the string has to be writable and holds
    // the real folder name afterwards.
    std::string folder = (std::filesystem::temp_directory_path() / "demo_prefs_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);

    Preferences saved;
    saved.SetFilePath(folder + "/slot0/instrument");
    // Creating the inner folder also creates slot0, where the preferences file goes.
    std::filesystem::create_directories(folder + "/slot0/tmp");
    std::map<std::string, float> expected;
    float value = 0.125f;
    for (const auto& entry : desc.mPrefFileParams)
    {
        // The index carries the internal flag as a bit. It is masked out and handed over
        // separately, because MakeParamId takes the plain index and the kind as two arguments.
        const ParamId id = MakeParamId(0, entry.mIndex & ~kInternalParamIdFlag, IsInternalParamId(entry.mIndex));
        ASSERT_TRUE(mComponent.performEdit(kChangeSourceFirstController, id, ParamValue(value)));
        saved.SetParamPref(entry.mDescriptor->mName, ValueOf(id));
        // Takes what the component holds after the edit and not the number sent. The values start
        // at 0.125 and grow by 0.25, so a fifth entry would be sent 1.125, and the comparison does
        // not depend on how that is stored.
        expected[entry.mDescriptor->mName] = ValueOf(id);
        value += 0.25f;
    }
    saved.mGuiStrPrefs["LastPresetFolder"] = "Brass/Leads";
    ASSERT_TRUE(saved.Save());

    // A second object, so the values compared below can only have come from the file.
    Preferences loaded;
    loaded.SetFilePath(folder + "/slot0/instrument");
    ASSERT_TRUE(loaded.Load());
    std::map<std::string, float> read;
    for (const ParamPref& pref : loaded.mParamPrefs)
        read[pref.mName] = pref.mValue;
    // Maps compare by name, so the order of the entries in the file does not matter.
    EXPECT_EQ(read, expected);
    EXPECT_EQ(loaded.mGuiStrPrefs["LastPresetFolder"], "Brass/Leads");
    std::filesystem::remove_all(folder);
}
} // namespace
