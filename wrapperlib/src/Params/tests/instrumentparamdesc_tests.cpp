/*
 * Checks how parameter descriptors are stored, indexed and looked up, in three layers.
 * InstrumentParamDesc holds the two descriptor lists of one instrument, plus the name index and
 * the reference lists built as descriptors are added. InstrumentParamDescArray maps instrument ids
 * to such descriptions for the whole process, and InstrumentParamDescProxy answers queries on that
 * array with ids that also carry a slot. The first group of tests works on local objects; the
 * others share the singleton array, so their fixtures destroy it around each test and must fill it
 * before they query.
 */
#include "basictools/CException.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Veloran::WrapperLib;

namespace
{
// Marks an index of the internal list. Both lists count from 0, so position 1 is index 1 in the
// host-visible list and kInternal | 1 in the internal one, and the two can share one map.
constexpr std::uint32_t kInternal = kInternalParamIdFlag;

// Sets the name and the flags and leaves the other fields at their defaults. Several tests rely on
// those defaults, such as the value 0.5 or mTransmittedToProcessor being true.
ParameterDescriptor MakeDescriptor(const std::string& name, std::uint32_t flags = kParamFlagsDefault)
{
    ParameterDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mFlags = flags;
    return descriptor;
}

// Appends under the next index of the list, as the loader does.
ParameterDescriptor& AddVst(InstrumentParamDesc& descriptions, ParameterDescriptor descriptor)
{
    // The size before the append is the position the descriptor will take, and AddDescriptor
    // throws for an index that differs from it.
    const auto index = static_cast<std::uint32_t>(descriptions.mVstParamDescriptors.size());
    return descriptions.AddDescriptor(descriptions.mVstParamDescriptors, std::move(descriptor), index);
}

ParameterDescriptor& AddInternal(InstrumentParamDesc& descriptions, ParameterDescriptor descriptor)
{
    // The position is combined with the flag: the second internal descriptor gets kInternal | 1.
    const auto index = static_cast<std::uint32_t>(descriptions.mInternalParamDescriptors.size()) | kInternal;
    return descriptions.AddDescriptor(descriptions.mInternalParamDescriptors, std::move(descriptor), index);
}

// The message without the "(location:line)" that CException appends.
std::string MessageOf(const Veloran::CException& error)
{
    // Cuts at the last parenthesis, so an earlier one in the message itself is kept. Without a
    // parenthesis rfind gives npos and the whole text is returned.
    const std::string text = error.what();
    return text.substr(0, text.rfind('('));
}

// Turns a thrown CException into its message, so that one EXPECT_EQ checks both that it was thrown
// and why. An exception of another type is not caught here and fails the test through gtest.
template <class Function>
std::string ThrownMessage(Function&& function)
{
    try
    {
        function();
    }
    catch (const Veloran::CException& error)
    {
        return MessageOf(error);
    }
    // A marker that matches none of the expected messages, so a call that does not throw shows up
    // plainly in the failure output.
    return "<no exception>";
}

// Asks for the instance at each call instead of keeping it, because the fixture destroys it
// between tests and a kept reference would dangle.
InstrumentParamDescArray& Array()
{
    return *CSingleton<InstrumentParamDescArray>::GetInstance();
}

// Every test starts and ends with an empty process-wide array.
class InstrumentParamDescArrayTest : public testing::Test
{
protected:
    // Destroying before the test as well as after it also removes an instance left behind by code
    // that does not use this fixture.
    void SetUp() override { CSingleton<InstrumentParamDescArray>::DestroyInstance(); }
    void TearDown() override { CSingleton<InstrumentParamDescArray>::DestroyInstance(); }
};
} // namespace

// ---------------------------------------------------------------------------
// InstrumentParamDesc

TEST(InstrumentParamDesc, DuplicateNameAcrossListsThrowsBeforeAdding)
{
    InstrumentParamDesc descriptions;
    AddVst(descriptions, MakeDescriptor("Cutoff"));
    // Names are unique over both lists together, because a single map leads from a name to an
    // index. "Cutoff" is host-visible here, so the internal list must refuse it.
    EXPECT_EQ(ThrownMessage([&] { AddInternal(descriptions, MakeDescriptor("Cutoff")); }),
              "Cutoff: duplicate parameter name.");
    // The refused call must leave no trace: no descriptor in the internal list, no second name,
    // and "Cutoff" still leading to index 0 instead of kInternal.
    EXPECT_TRUE(descriptions.mInternalParamDescriptors.empty());
    EXPECT_EQ(descriptions.mParamIndexByName.size(), 1u);
    EXPECT_EQ(descriptions.GetParamIdFromName("Cutoff"), std::optional<std::uint32_t>(0u));

    EXPECT_EQ(ThrownMessage([&] { AddVst(descriptions, MakeDescriptor("Cutoff")); }),
              "Cutoff: duplicate parameter name.");
    EXPECT_EQ(descriptions.mVstParamDescriptors.size(), 1u);

    // Registering a name directly obeys the same rule, even though index 7 differs from the one
    // already stored.
    EXPECT_EQ(ThrownMessage([&] { descriptions.AddParamName("Cutoff", 7); }), "Cutoff: duplicate parameter name.");
}

// The index passed to AddDescriptor must be the next position of the list, with the internal flag
// exactly when the list is the internal one, and the list must belong to the same object.
// Otherwise an index taken from the name map would lead to another descriptor.
TEST(InstrumentParamDesc, IndexThatDoesNotFollowTheListIsRefused)
{
    InstrumentParamDesc descriptions;
    InstrumentParamDesc other;
    struct Case
    {
        ParameterDescriptorList* list;
        std::uint32_t index;
    };
    const Case cases[] = {
        {&descriptions.mVstParamDescriptors, 1},         // skips a position
        {&descriptions.mVstParamDescriptors, kInternal}, // internal index in the host-visible list
        {&descriptions.mInternalParamDescriptors, 0},    // host-visible index in the internal list
        {&other.mVstParamDescriptors, 0},                // a list of other descriptions
    };
    for (const Case& c : cases)
    {
        EXPECT_THROW(descriptions.AddDescriptor(*c.list, MakeDescriptor("P"), c.index), Veloran::CException) << c.index;
        // The name must not be registered when the index is refused. "P" is used in all four
        // cases, so a name left behind would make the next case throw as a duplicate and hide a
        // missing index check.
        EXPECT_FALSE(descriptions.GetParamIdFromName("P").has_value());
    }
    EXPECT_TRUE(descriptions.mVstParamDescriptors.empty());
    EXPECT_TRUE(descriptions.mInternalParamDescriptors.empty());
    EXPECT_TRUE(other.mVstParamDescriptors.empty());
}

TEST(InstrumentParamDesc, CopyAndMoveFormsStoreTheDescriptor)
{
    InstrumentParamDesc descriptions;
    const ParameterDescriptor source = MakeDescriptor("Copied");
    // A const lvalue selects the copying form, so the source keeps its name.
    ParameterDescriptor& copied = descriptions.AddDescriptor(descriptions.mVstParamDescriptors, source, 0);
    EXPECT_EQ(copied.mName, "Copied");
    EXPECT_EQ(source.mName, "Copied");

    ParameterDescriptor movable = MakeDescriptor("Moved");
    // A second field besides the name shows that the whole descriptor is carried over.
    movable.mUnit = "dB";
    ParameterDescriptor& moved =
        descriptions.AddDescriptor(descriptions.mInternalParamDescriptors, std::move(movable), kInternal);
    EXPECT_EQ(moved.mName, "Moved");
    EXPECT_EQ(moved.mUnit, "dB");
    // The returned reference is the stored element, not a temporary, so a caller can go on editing
    // the descriptor through it.
    EXPECT_EQ(&moved, &descriptions.mInternalParamDescriptors[0]);
    EXPECT_EQ(descriptions.GetParamIdFromName("Moved"), std::optional<std::uint32_t>(kInternal));
    EXPECT_FALSE(descriptions.GetParamIdFromName("Missing").has_value());
}

TEST(InstrumentParamDesc, GetDescriptorSelectsTheListAndFallsBack)
{
    InstrumentParamDesc descriptions;
    // The lists have different lengths, five and two, so that a bound taken from the other list
    // shows up: kInternal | 2 is out of range although host-visible index 2 exists.
    for (int i = 0; i < 5; ++i)
        AddVst(descriptions, MakeDescriptor("vst" + std::to_string(i)));
    AddInternal(descriptions, MakeDescriptor("int0"));
    AddInternal(descriptions, MakeDescriptor("int1"));
    const InstrumentParamDesc& constDescriptions = descriptions;

    struct Case
    {
        std::uint32_t index;
        const char* name; // null: the default descriptor
    };
    const Case cases[] = {
        {0, "vst0"},
        {4, "vst4"},
        {5, nullptr},
        {1000, nullptr},
        {kInternal | 0, "int0"},
        {kInternal | 1, "int1"},
        {kInternal | 2, nullptr},
    };
    for (const Case& c : cases)
    {
        const ParameterDescriptor& found = constDescriptions.GetDescriptor(c.index);
        if (c.name)
        {
            EXPECT_EQ(found.mName, c.name) << c.index;
            // The const lookup, the non-const lookup and the mandatory lookup must all reach the
            // same stored object, hence the comparison of addresses.
            EXPECT_EQ(&descriptions.GetDescriptor(c.index), &found) << c.index;
            EXPECT_EQ(&descriptions.GetDescriptorForVeloranMandatoryParameter(c.index), &found) << c.index;
        }
        else
        {
            // Out of range, the const lookup returns mDefaultDescriptor itself: value 0.5 in the
            // range 0 to 1. A caller that needs to know whether the parameter exists can't tell
            // from the call alone.
            EXPECT_EQ(&found, &descriptions.mDefaultDescriptor) << c.index;
            EXPECT_EQ(found.mDefaultValue.GetFloat(), 0.5f);
            EXPECT_EQ(found.mMapping.GetMin(), 0.0f);
            EXPECT_EQ(found.mMapping.GetMax(), 1.0f);
            // The mandatory lookup has no fallback and throws for the same indices. Its message is
            // the method name, once MessageOf has cut off the location.
            EXPECT_EQ(ThrownMessage([&] { constDescriptions.GetDescriptorForVeloranMandatoryParameter(c.index); }),
                      "GetDescriptorForVeloranMandatoryParameter")
                << c.index;
        }
    }
}

TEST(InstrumentParamDesc, WritesThroughAnOutOfRangeLookupLeaveTheDefaultAlone)
{
    InstrumentParamDesc descriptions;
    AddVst(descriptions, MakeDescriptor("only"));
    // The non-const lookup gives write access, so out of range it hands out an object other than
    // mDefaultDescriptor. Otherwise one stray write would change the fallback for later lookups.
    ParameterDescriptor& scratch = descriptions.GetDescriptor(7);
    EXPECT_EQ(scratch.mFlags, kParamFlagsDefault);
    scratch.mName = "changed";
    scratch.mFlags = 0;
    EXPECT_TRUE(descriptions.mDefaultDescriptor.mName.empty());
    EXPECT_EQ(descriptions.mDefaultDescriptor.mFlags, kParamFlagsDefault);
    // The next out-of-range lookup sees the defaults again.
    EXPECT_TRUE(descriptions.GetDescriptor(kInternal | 3).mName.empty());
}

// The flags decide which reference lists a descriptor joins. State without preset means
// state-only; neither state nor preset means unsaved. The preference file does not count as saving
// here, so "prefs" is both unsaved and in mPrefFileParams, while "prefsAndPreset" is in
// mPrefFileParams alone. The optimize flag is independent of the others.
TEST(InstrumentParamDesc, SavingBehaviourLists)
{
    struct Case
    {
        const char* name;
        std::uint32_t flags;
        bool stateOnly;
        bool unsaved;
        bool prefFile;
        bool optimizeLoad;
    };
    const Case cases[] = {
        {"default", kParamFlagsDefault, false, false, false, false},
        {"stateOnly", kParamFlagSavedInState, true, false, false, false},
        {"unsaved", 0, false, true, false, false},
        {"presetOnly", kParamFlagSavedInPreset, false, false, false, false},
        {"prefs", kParamFlagSavedInPrefFile, false, true, true, false},
        {"prefsAndPreset", kParamFlagSavedInPrefFile | kParamFlagSavedInPreset, false, false, true, false},
        {"optimized", kParamFlagsDefault | kParamFlagOptimizeLoad, false, false, false, true},
        {"optimizedStateOnly", kParamFlagSavedInState | kParamFlagOptimizeLoad, true, false, false, true},
    };
    InstrumentParamDesc descriptions;
    // Alternates between the lists so that both kinds of index reach the reference lists:
    // "default" gets 0, "stateOnly" kInternal | 0, "unsaved" 1, and so on.
    bool internal = false;
    for (const Case& c : cases)
    {
        const ParameterDescriptor& stored = internal ? AddInternal(descriptions, MakeDescriptor(c.name, c.flags))
                                                     : AddVst(descriptions, MakeDescriptor(c.name, c.flags));
        internal = !internal;
        const std::uint32_t index = *descriptions.GetParamIdFromName(c.name);
        auto contains = [index](const std::vector<std::uint32_t>& list) {
            return std::find(list.begin(), list.end(), index) != list.end();
        };
        EXPECT_EQ(contains(descriptions.mStateOnlyParams), c.stateOnly) << c.name;
        EXPECT_EQ(contains(descriptions.mUnsavedParams), c.unsaved) << c.name;
        EXPECT_EQ(contains(descriptions.mOptimizeLoadParams), c.optimizeLoad) << c.name;
        // An entry pairs the index with a pointer to the descriptor. Both must match, and the
        // pointer must lead to the stored element instead of a copy.
        const bool inPrefs = std::any_of(
            descriptions.mPrefFileParams.begin(), descriptions.mPrefFileParams.end(),
            [&](const IndexedDescriptor& entry) { return entry.mIndex == index && entry.mDescriptor == &stored; });
        EXPECT_EQ(inPrefs, c.prefFile) << c.name;
    }
    // No descriptor above has a mapping, a versioned mapping or a stream, so saving flags alone
    // must not fill these lists.
    EXPECT_TRUE(descriptions.mMappingParams.empty());
    EXPECT_TRUE(descriptions.mVersionedMappingParams.empty());
    EXPECT_TRUE(descriptions.mStreamParams.empty());
}

// Three further lists depend on fields other than the saving flags, and each keeps a different
// kind of reference: index and pointer for mappings, a bare pointer for versioned mappings, a bare
// index for streams.
TEST(InstrumentParamDesc, MappingVersionedAndStreamLists)
{
    InstrumentParamDesc descriptions;
    ParameterDescriptor mappable = MakeDescriptor("mappable");
    mappable.mMappingFlags = kMappingFlagMappable;
    ParameterDescriptor versioned = MakeDescriptor("versioned");
    versioned.mVersionedMappings.push_back({{1, 0, 0}, nullptr, {}});
    ParameterDescriptor streamed = MakeDescriptor("streamed");
    streamed.mHasStream = true;
    streamed.mStreamId = 3;

    // Takes host-visible position 0, so that the versioned descriptor sits at position 1. In the
    // internal list "mappable" takes position 0 and "streamed" position 1, hence kInternal | 1
    // below.
    AddVst(descriptions, MakeDescriptor("plain"));
    ParameterDescriptor& storedMappable = AddInternal(descriptions, mappable);
    ParameterDescriptor& storedVersioned = AddVst(descriptions, versioned);
    AddInternal(descriptions, streamed);

    ASSERT_EQ(descriptions.mMappingParams.size(), 1u);
    EXPECT_EQ(descriptions.mMappingParams[0].mIndex, kInternal | 0);
    EXPECT_EQ(descriptions.mMappingParams[0].mDescriptor, &storedMappable);
    ASSERT_EQ(descriptions.mVersionedMappingParams.size(), 1u);
    EXPECT_EQ(descriptions.mVersionedMappingParams[0], &storedVersioned);
    EXPECT_EQ(descriptions.mStreamParams, (std::set<std::uint32_t>{kInternal | 1}));
}

// The reference lists must stay valid however many descriptors are added,
// reserved or not, and with a wrong reservation.
TEST(InstrumentParamDesc, ReferenceListsSurviveGrowthWithoutReserve)
{
    // Both reservations are far below the 1500 descriptors that each list receives, so the lists
    // have to grow many times while the reference lists already point into them.
    for (const std::size_t reserved : {std::size_t{0}, std::size_t{3}})
    {
        InstrumentParamDesc descriptions;
        descriptions.Reserve(reserved, reserved);
        constexpr int kCount = 3000;
        for (int i = 0; i < kCount; ++i)
        {
            ParameterDescriptor descriptor = MakeDescriptor("p" + std::to_string(i));
            // This flag leads to mMappingParams too, just as kMappingFlagMappable does in the test
            // above.
            if (i % 3 == 0)
                descriptor.mMappingFlags = kMappingFlagIsMappingParam;
            if (i % 5 == 0)
                descriptor.mFlags |= kParamFlagSavedInPrefFile;
            if (i % 7 == 0)
                descriptor.mVersionedMappings.push_back({{1, 0, 0}, nullptr, {}});
            // Even numbers go to the host-visible list and odd ones to the internal list, so p6
            // has index 3 and p7 has kInternal | 3.
            if (i % 2 == 0)
                AddVst(descriptions, std::move(descriptor));
            else
                AddInternal(descriptions, std::move(descriptor));
        }

        // Looks the descriptor up afresh by index and compares addresses. Storage that moved its
        // elements on growth would leave the recorded pointer behind, so the list type must keep
        // elements in place.
        auto check = [&](const IndexedDescriptor& entry) {
            const ParameterDescriptor& expected = descriptions.GetDescriptor(entry.mIndex);
            EXPECT_EQ(entry.mDescriptor, &expected);
            EXPECT_EQ(descriptions.GetParamIdFromName(entry.mDescriptor->mName), entry.mIndex);
        };
        // The counts are rounded up because i = 0 is a multiple too: 1000 multiples of 3 and 600
        // multiples of 5 below 3000.
        EXPECT_EQ(descriptions.mMappingParams.size(), static_cast<std::size_t>((kCount + 2) / 3));
        EXPECT_EQ(descriptions.mPrefFileParams.size(), static_cast<std::size_t>((kCount + 4) / 5));
        for (const IndexedDescriptor& entry : descriptions.mMappingParams)
            check(entry);
        for (const IndexedDescriptor& entry : descriptions.mPrefFileParams)
            check(entry);
        // Here 3006 / 7 gives 429, for p0 to p2996. An ASSERT is used because the loop below reads
        // the list by position.
        ASSERT_EQ(descriptions.mVersionedMappingParams.size(), static_cast<std::size_t>((kCount + 6) / 7));
        // Entries stay in the order of adding across both lists: k = 1 is p7 from the internal
        // list, k = 2 is p14 from the host-visible one.
        for (std::size_t k = 0; k < descriptions.mVersionedMappingParams.size(); ++k)
            EXPECT_EQ(descriptions.mVersionedMappingParams[k]->mName, "p" + std::to_string(k * 7));
    }
}

TEST(InstrumentParamDesc, AddItemListGivesOwnedEmptyAutomaticLists)
{
    InstrumentParamDesc descriptions;
    // The description owns the list through mItemLists and the caller gets a plain pointer, which
    // must stay valid when further lists are added.
    ItemList* first = descriptions.AddItemList();
    first->mItems = {"a"};
    // Changing the first list before asking for the second shows that a new list starts from the
    // defaults and not from the previous one.
    first->mAutomaticValues = false;
    ItemList* second = descriptions.AddItemList();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->mItems.empty());
    EXPECT_TRUE(second->mAutomaticValues);
    ASSERT_EQ(descriptions.mItemLists.size(), 2u);
    EXPECT_EQ(descriptions.mItemLists[0].get(), first);
    EXPECT_EQ(first->mItems, std::vector<std::string>{"a"});
}

TEST(InstrumentParamDesc, MidiAndChannelControllerParams)
{
    InstrumentParamDesc descriptions;
    AddVst(descriptions, MakeDescriptor("PitchBend", kParamFlagsDefault | kParamFlagRealtimeMidi));
    AddInternal(descriptions, MakeDescriptor("InternalCC"));

    // The name is resolved to an index at this call, so the parameter must have been added before.
    // An unknown name is ignored without an error, which is why the map below has two entries
    // after three calls.
    descriptions.SetMidiControllerParam("PitchBend", 129);
    descriptions.SetMidiControllerParam("InternalCC", 1);
    descriptions.SetMidiControllerParam("Unknown", 2);
    EXPECT_EQ(descriptions.mMidiControllerParams, (std::map<std::uint32_t, std::uint32_t>{{129, 0}, {1, kInternal}}));
    const ParameterDescriptor& bend = descriptions.mVstParamDescriptors[0];
    // Tying a host-visible parameter to a controller clears its host flags. Of mFlags, the state,
    // preset and realtime bits remain.
    EXPECT_EQ(bend.mVstFlags, 0);
    EXPECT_EQ(bend.mFlags, kParamFlagSavedInState | kParamFlagSavedInPreset | kParamFlagRealtimeMidi);
    // Only host-visible parameters lose their host flags.
    EXPECT_EQ(descriptions.mInternalParamDescriptors[0].mVstFlags, kVstFlagCanAutomate);
    EXPECT_EQ(descriptions.mInternalParamDescriptors[0].mFlags, kParamFlagsDefault);

    // Channel and controller form the key together. Channel -1 is stored as it is and not spread
    // over the single channels.
    descriptions.SetChannelControllerParam("PitchBend", -1, 129);
    descriptions.SetChannelControllerParam("InternalCC", 3, 7);
    descriptions.SetChannelControllerParam("Unknown", 0, 7);
    const std::map<std::pair<std::int32_t, std::uint32_t>, std::uint32_t> expected{{{-1, 129}, 0}, {{3, 7}, kInternal}};
    EXPECT_EQ(descriptions.mChannelControllerParams, expected);
}

TEST(InstrumentParamDesc, EngineBinding)
{
    InstrumentParamDesc descriptions;
    AddVst(descriptions, MakeDescriptor("A"));
    AddInternal(descriptions, MakeDescriptor("B"));

    // A binding is written twice, as mEngineParamIndex in the descriptor and as the reverse entry
    // in mParamIndexByEngineParam. The two must be changed together, or a lookup from the engine
    // side finds another parameter than the descriptor names.
    EXPECT_TRUE(descriptions.SetDescriptorPlugInsBinding(0, 10));
    EXPECT_TRUE(descriptions.SetDescriptorPlugInsBinding(kInternal, 11));
    EXPECT_EQ(descriptions.mVstParamDescriptors[0].mEngineParamIndex, 10);
    EXPECT_EQ(descriptions.mInternalParamDescriptors[0].mEngineParamIndex, 11);
    EXPECT_EQ(descriptions.mParamIndexByEngineParam, (std::map<std::int32_t, std::uint32_t>{{10, 0}, {11, kInternal}}));

    // Rebinding drops the former engine entry, so map and descriptor agree.
    EXPECT_TRUE(descriptions.SetDescriptorPlugInsBinding(0, 12));
    EXPECT_EQ(descriptions.mParamIndexByEngineParam, (std::map<std::int32_t, std::uint32_t>{{11, kInternal}, {12, 0}}));
    // A negative engine index unbinds.
    EXPECT_TRUE(descriptions.SetDescriptorPlugInsBinding(kInternal, -1));
    EXPECT_EQ(descriptions.mInternalParamDescriptors[0].mEngineParamIndex, -1);
    EXPECT_EQ(descriptions.mParamIndexByEngineParam, (std::map<std::int32_t, std::uint32_t>{{12, 0}}));

    // With one descriptor in each list, position 1 is already out of range. Such a call returns
    // false and changes nothing, so no entry for 20 appears in the map.
    for (const std::uint32_t outOfRange : {1u, kInternal | 1u, 999999u})
    {
        EXPECT_FALSE(descriptions.SetDescriptorPlugInsBinding(outOfRange, 20)) << outOfRange;
        EXPECT_FALSE(descriptions.SetShouldBeSentToEngine(outOfRange)) << outOfRange;
    }
    EXPECT_EQ(descriptions.mParamIndexByEngineParam.size(), 1u);

    // Sending a parameter to the engine clears mTransmittedToProcessor, which starts as true, and
    // leaves the other descriptors as they were.
    EXPECT_TRUE(descriptions.SetShouldBeSentToEngine(kInternal));
    EXPECT_FALSE(descriptions.mInternalParamDescriptors[0].mTransmittedToProcessor);
    EXPECT_TRUE(descriptions.mVstParamDescriptors[0].mTransmittedToProcessor);
}

TEST(InstrumentParamDesc, FirstMidiHelper)
{
    InstrumentParamDesc descriptions;
    // All bits set means that no first helper has been recorded; code that compares ids with this
    // value has to treat it as "none".
    EXPECT_EQ(descriptions.GetFirstMIDICCHelperVstIndex(), 0xFFFFFFFFu);
    descriptions.mFirstMIDIHelper = 82;
    EXPECT_EQ(descriptions.GetFirstMIDICCHelperVstIndex(), 82u);
}

// ---------------------------------------------------------------------------
// InstrumentParamDescArray

TEST_F(InstrumentParamDescArrayTest, AddKeepsExistingDescriptions)
{
    EXPECT_FALSE(Array().Contains(84));
    Array().Add(84);
    EXPECT_TRUE(Array().Contains(84));
    InstrumentParamDesc& first = Array().Get(84);
    AddVst(first, MakeDescriptor("Kept"));
    // A second Add of a known id must not replace the descriptions: references handed out earlier,
    // and the descriptors already loaded, stay valid.
    Array().Add(84);
    EXPECT_EQ(&Array().Get(84), &first);
    EXPECT_EQ(Array().Get(84).mVstParamDescriptors.size(), 1u);
    EXPECT_EQ(Array().Find(84), &first);
    // Find reports an unknown id with null, where Get throws.
    EXPECT_EQ(Array().Find(85), nullptr);
}

// Find takes no lock: ids of the table and of the list beyond it both come
// back as Get gives them, unknown ones as null.
TEST_F(InstrumentParamDescArrayTest, FindAnswersEveryAddedId)
{
    // The ids lie on both sides of kDirectIds, where the storage changes, and go up to the largest
    // 32-bit value, which is an ordinary id here.
    const std::uint32_t ids[] = {0,
                                 1,
                                 InstrumentParamDescArray::kDirectIds - 1,
                                 InstrumentParamDescArray::kDirectIds,
                                 InstrumentParamDescArray::kDirectIds + 1,
                                 100000,
                                 0xFFFFFFFFu};
    for (std::uint32_t id : ids)
        Array().Add(id);
    // Adding an id beyond the table twice must still leave Find and Get agreeing on one object.
    Array().Add(100000);
    for (std::uint32_t id : ids)
        EXPECT_EQ(Array().Find(id), &Array().Get(id)) << id;
    for (std::uint32_t id : {2u, InstrumentParamDescArray::kDirectIds + 2, 99999u})
        EXPECT_EQ(Array().Find(id), nullptr) << id;
}

TEST_F(InstrumentParamDescArrayTest, GetOfAnUnknownInstrumentThrowsOutOfRange)
{
    Array().Add(1);
    // The exception is std::out_of_range and not CException, so a handler for CException alone
    // does not catch it. The const and non-const forms behave alike.
    EXPECT_THROW(Array().Get(2), std::out_of_range);
    const InstrumentParamDescArray& constArray = Array();
    EXPECT_THROW(constArray.Get(2), std::out_of_range);
}

TEST_F(InstrumentParamDescArrayTest, InstrumentsAddedWhileOthersAreRead)
{
    Array().Add(1);
    // Taken and filled before the threads start. From then on the reader reads only the contents
    // of instrument 1 and the writer changes only those of other instruments, so the test covers
    // concurrent use of the array, not of one description.
    InstrumentParamDesc& loaded = Array().Get(1);
    AddVst(loaded, MakeDescriptor("Volume"));

    constexpr std::uint32_t kAdded = 200;
    // The reader records a failure here and the main thread checks it once both threads have been
    // joined.
    std::atomic<bool> failed{false};
    std::thread writer([&] {
        for (std::uint32_t id = 2; id < 2 + kAdded; ++id)
        {
            Array().Add(id);
            AddVst(Array().Get(id), MakeDescriptor("P"));
            // Beyond the table of direct ids as well.
            Array().Add(id + 1000);
        }
    });
    std::thread reader([&] {
        const InstrumentParamDescProxy proxy;
        for (int i = 0; i < 2000; ++i)
        {
            if (&Array().Get(1) != &loaded || proxy.GetParamIdFromName(1, "Volume") != 0u)
                failed = true;
            (void)Array().Contains(static_cast<std::uint32_t>(2 + i % kAdded));
            // A description found without a lock is the one Get returns.
            const auto id = static_cast<std::uint32_t>(2 + i % kAdded);
            // Null is a valid answer, since the writer may not have reached the id yet. Find must
            // come before Get: once Find has returned a description, Get can't throw for that id,
            // whereas an exception leaving the thread function would end the process.
            for (std::uint32_t wanted : {id, id + 1000})
                if (const InstrumentParamDesc* found = Array().Find(wanted);
                    found != nullptr && found != &Array().Get(wanted))
                    failed = true;
        }
    });
    writer.join();
    reader.join();
    EXPECT_FALSE(failed);
    for (std::uint32_t id = 2; id < 2 + kAdded; ++id)
        ASSERT_TRUE(Array().Contains(id)) << id;
    EXPECT_EQ(&Array().Get(1), &loaded);
}

// ---------------------------------------------------------------------------
// InstrumentParamDescProxy

namespace
{
// Fills instrument 84 for the proxy tests, which rely on the exact positions. Some names look like
// a slot prefix on purpose, to test the parsing of slot names.
class InstrumentParamDescProxyTest : public InstrumentParamDescArrayTest
{
protected:
    static constexpr std::uint32_t kInstrument = 84;

    void SetUp() override
    {
        // The base class empties the array, so it has to run before the instrument is added.
        InstrumentParamDescArrayTest::SetUp();
        Array().Add(kInstrument);
        InstrumentParamDesc& descriptions = Array().Get(kInstrument);
        // The order gives the indices used below: Volume 0, Cutoff 1, _Slot2x 2, _SlotX_Cutoff 3,
        // _Slot2 4, _Slot1 5. Internal "Hidden" and "Shown" follow as kInternal | 0 and kInternal
        // | 1. A new name belongs at the end, and the counts in the tests change with it.
        for (const char* name : {"Volume", "Cutoff", "_Slot2x", "_SlotX_Cutoff", "_Slot2", "_Slot1"})
            AddVst(descriptions, MakeDescriptor(name));
        AddInternal(descriptions, MakeDescriptor("Hidden"));
        AddInternal(descriptions, MakeDescriptor("Shown"));
        // Bindings come after the descriptors, because a binding to a missing index is refused and
        // a controller for an unknown name is ignored.
        descriptions.SetDescriptorPlugInsBinding(1, 40);
        descriptions.SetDescriptorPlugInsBinding(kInternal | 1, 41);
        descriptions.SetMidiControllerParam("Volume", 7);
        descriptions.SetChannelControllerParam("Cutoff", 2, 74);
    }

    InstrumentParamDesc& Descriptions() { return Array().Get(kInstrument); }

    InstrumentParamDescProxy mProxy;
};
} // namespace

// An id is slot * 1000000 + index, with the internal flag on top. The flag is removed before the
// division, so kInternal | 2000005 gives slot 2. With three slots, 2999999 is the last valid
// host-visible id.
TEST_F(InstrumentParamDescProxyTest, SlotFromParamId)
{
    struct Case
    {
        std::uint32_t id;
        std::uint32_t slot;
        bool ok;
    };
    const Case cases[] = {
        {0, 0, true},
        {2999999, 2, true},
        {3000000, 3, false},
        {kInternal | 2000005, 2, true},
        {kInternal | 3000000, 3, false},
        {0x7FFFFFFF, 2147, false},
    };
    EXPECT_EQ(mProxy.mSlotNb, 3u);
    for (const Case& c : cases)
    {
        // A value that no case expects, so a slot left unwritten is noticed. The slot is written
        // even when the result is false: 3000000 gives 3.
        std::uint32_t slot = 12345;
        EXPECT_EQ(mProxy.GetSlotIdFromParamId(c.id, slot), c.ok) << c.id;
        EXPECT_EQ(slot, c.slot) << c.id;
    }
}

TEST_F(InstrumentParamDescProxyTest, DescriptorsAndSizes)
{
    EXPECT_EQ(mProxy.GetParamDescriptor(1, kInstrument).mName, "Cutoff");
    // 2000001 is index 1 in slot 2. Slots share one set of descriptors, so it leads to the same
    // "Cutoff" as id 1.
    EXPECT_EQ(mProxy.GetParamDescriptor(2000001, kInstrument).mName, "Cutoff");
    EXPECT_EQ(mProxy.GetParamDescriptor(kInternal | 1000001, kInstrument).mName, "Shown");
    EXPECT_EQ(mProxy.GetParamDescriptor(kInternal, kInstrument).mName, "Hidden");
    // Out of range within a known instrument: that instrument's default.
    EXPECT_EQ(&mProxy.GetParamDescriptor(1000099, kInstrument), &Descriptions().mDefaultDescriptor);
    // An unknown instrument: the proxy's default.
    const ParameterDescriptor& fallback = mProxy.GetParamDescriptor(1, 3);
    EXPECT_TRUE(fallback.mName.empty());
    EXPECT_EQ(fallback.mDefaultValue.GetFloat(), 0.5f);

    EXPECT_EQ(mProxy.GetNbVstParams(kInstrument), 6u);
    EXPECT_EQ(mProxy.GetNbInternalParams(kInstrument), 2u);
    EXPECT_EQ(mProxy.GetNbVstParams(3), 0u);
    EXPECT_EQ(mProxy.GetNbInternalParams(3), 0u);

    EXPECT_EQ(mProxy.GetInstrumentParamDesc(kInstrument), &Descriptions());
    EXPECT_EQ(mProxy.GetInstrumentParamDesc(3), nullptr);
    // Instrument 0 is treated as no instrument: the result is null even though the array now
    // contains that id.
    Array().Add(0);
    EXPECT_EQ(mProxy.GetInstrumentParamDesc(0), nullptr);
}

TEST_F(InstrumentParamDescProxyTest, IdsFromNames)
{
    EXPECT_EQ(mProxy.GetParamIdFromName(kInstrument, "Cutoff"), 1u);
    EXPECT_EQ(mProxy.GetParamIdFromName(kInstrument, "Shown"), kInternal | 1);
    EXPECT_FALSE(mProxy.GetParamIdFromName(kInstrument, "Missing").has_value());
    EXPECT_FALSE(mProxy.GetParamIdFromName(3, "Cutoff").has_value());

    // The slot is added to the index of the name: 2 * 1000000 + 1. For an internal parameter the
    // flag stays set.
    EXPECT_EQ(mProxy.GetParamIdFromNameInSlot(kInstrument, 2, "Cutoff"), 2000001u);
    EXPECT_EQ(mProxy.GetParamIdFromNameInSlot(kInstrument, 1, "Shown"), kInternal | 1000001);
    EXPECT_FALSE(mProxy.GetParamIdFromNameInSlot(kInstrument, 1, "Missing").has_value());
    // A slot that would wrap the id onto another parameter finds nothing.
    EXPECT_FALSE(mProxy.GetParamIdFromNameInSlot(kInstrument, 5000, "Cutoff").has_value());
}

// A text "_Slot<number>_<name>" is split into slot and name; a text without that form is looked up
// whole. That is why parameters named "_Slot2x" or "_Slot2" can still be found.
TEST_F(InstrumentParamDescProxyTest, IdsFromSlotNames)
{
    struct Case
    {
        const char* text;
        std::optional<std::uint32_t> id;
    };
    // A negative number or one too large for 32 bits finds nothing, and neither does an empty name
    // after the prefix, although "_Slot1" itself is a parameter.
    const Case cases[] = {
        {"Cutoff", 1u},
        {"_Slot2_Cutoff", 2000001u},
        {"_Slot0_Volume", 0u},
        {"_Slot1_Shown", kInternal | 1000001u},
        {"_Slot 1_Cutoff", 1000001u}, // leading white space before the number
        {"_Slot+1_Cutoff", 1000001u},
        {"_Slot7_Cutoff", 7000001u}, // the slot is not checked here
        {"_Slot2x", 2u},             // no "_" after the number: the whole text
        {"_SlotX_Cutoff", 3u},       // no number: the whole text
        {"_Slot2", 4u},              // the number ends the text: the whole text
        {"_Slot1_", std::nullopt},   // empty name
        {"_Slot1_Missing", std::nullopt},
        {"_Slot-1_Cutoff", std::nullopt},
        {"_Slot99999999999_Cutoff", std::nullopt},
        {"_Slot", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mProxy.GetParamIdFromSlotName(kInstrument, c.text), c.id) << c.text;
    EXPECT_FALSE(mProxy.GetParamIdFromSlotName(3, "Cutoff").has_value());
}

TEST_F(InstrumentParamDescProxyTest, IdsFromEngineParams)
{
    struct Case
    {
        std::uint32_t instrument;
        std::uint32_t slot;
        std::int32_t engine;
        bool ok;
        std::uint32_t id; // written value; 777 = untouched
    };
    // Written straight into the map, because SetDescriptorPlugInsBinding refuses an index that has
    // no descriptor.
    Descriptions().mParamIndexByEngineParam[50] = 99;             // stale host-visible entry
    Descriptions().mParamIndexByEngineParam[51] = kInternal | 99; // stale internal entry
    // A failed lookup has two forms. If the instrument or the engine index is unknown, the output
    // is untouched. If an entry exists but its index is out of range, or the slot would overflow
    // the id, the output becomes 0xFFFFFFFF. Callers must therefore go by the return value.
    const Case cases[] = {
        {kInstrument, 0, 40, true, 1},
        {kInstrument, 2, 40, true, 2000001},
        {kInstrument, 1, 41, true, kInternal | 1000001},
        {kInstrument, 0, 42, false, 777},
        {3, 0, 40, false, 777},
        {kInstrument, 0, 50, false, 0xFFFFFFFF},
        {kInstrument, 1, 51, false, 0xFFFFFFFF},
        {kInstrument, 5000, 40, false, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
    {
        std::uint32_t id = 777;
        EXPECT_EQ(mProxy.GetParamIdFromEngineParam(c.instrument, c.slot, c.engine, id), c.ok) << c.engine;
        EXPECT_EQ(id, c.id) << c.engine;
    }
}

TEST_F(InstrumentParamDescProxyTest, ControllerLookups)
{
    std::uint32_t index = 777;
    // These lookups return 0 when the controller is found and 1 when it is not, so the result must
    // not be read as a bool meaning success.
    EXPECT_EQ(mProxy.GetMidiControllerParam(kInstrument, 7, index), 0);
    EXPECT_EQ(index, 0u);
    // Reset once for the two misses that follow: neither may write the index.
    index = 777;
    EXPECT_EQ(mProxy.GetMidiControllerParam(kInstrument, 8, index), 1);
    EXPECT_EQ(mProxy.GetMidiControllerParam(3, 7, index), 1);
    EXPECT_EQ(index, 777u);

    EXPECT_EQ(mProxy.GetChannelControllerParam(kInstrument, 2, 74, index), 0);
    EXPECT_EQ(index, 1u);
    index = 777;
    // Channel -1 is not a wildcard: the entry for channel 2 is not found through it, because the
    // key must match exactly.
    EXPECT_EQ(mProxy.GetChannelControllerParam(kInstrument, -1, 74, index), 1);
    EXPECT_EQ(mProxy.GetChannelControllerParam(kInstrument, 2, 75, index), 1);
    EXPECT_EQ(mProxy.GetChannelControllerParam(3, 2, 74, index), 1);
    EXPECT_EQ(index, 777u);
}

TEST_F(InstrumentParamDescProxyTest, IndexRangeChecks)
{
    struct Case
    {
        std::uint32_t instrument;
        std::uint32_t index;
        bool isVst;
        bool outOfRange;
    };
    // The flag isVst selects the list, with six and two descriptors. An internal index is accepted
    // with or without the flag: 1 and kInternal | 1 are both in range. An unknown instrument makes
    // any index out of range, 0 included.
    const Case cases[] = {
        {kInstrument, 0, true, false},
        {kInstrument, 5, true, false},
        {kInstrument, 6, true, true},
        {kInstrument, 1, false, false},
        {kInstrument, 2, false, true},
        {kInstrument, kInternal | 1, false, false},
        {kInstrument, 0xFFFFFFFF, true, true},
        {3, 0, true, true},
        {3, 0, false, true},
        {5000, 0, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mProxy.IsParamIndexOutOfRange(c.instrument, c.index, c.isVst), c.outOfRange)
            << c.instrument << " " << c.index << " " << c.isVst;
}

TEST_F(InstrumentParamDescProxyTest, MidiHelpers)
{
    // An instrument without helpers and an unknown instrument give the same answer, so this call
    // can't tell them apart.
    EXPECT_EQ(mProxy.GetFirstMIDICCHelperIndex(kInstrument), 0xFFFFFFFFu);
    EXPECT_EQ(mProxy.GetFirstMIDICCHelperIndex(3), 0xFFFFFFFFu);
    Descriptions().mFirstMIDIHelper = 100;
    EXPECT_EQ(mProxy.GetFirstMIDICCHelperIndex(kInstrument), 100u);

    struct Case
    {
        std::uint32_t first;
        std::uint32_t id;
        bool helper;
    };
    // The helpers take 2080 consecutive ids: from 100 up to 2179. A first id of 0xFFFFFFFF means
    // none, so not even that id itself counts. Near the top of the range first + 2080 wraps: for
    // 0xFFFFFF00 it is 1824, yet 0xFFFFFFFE, at distance 254, is a helper. Id 5 is not, though its
    // unsigned distance wraps to 261, so the check also needs id >= first.
    const Case cases[] = {
        {100, 99, false},
        {100, 100, true},
        {100, 2179, true},
        {100, 2180, false},
        {0xFFFFFFFF, 0, false},
        {0xFFFFFFFF, 2079, false},
        {0xFFFFFFFF, 0xFFFFFFFE, false},
        {0xFFFFFFFF, 0xFFFFFFFF, false},
        {0xFFFFFF00, 0xFFFFFFFE, true},
        {0xFFFFFF00, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstrumentParamDescProxy::IsMIDICCHelperParam(c.first, c.id), c.helper) << c.first << " " << c.id;
}
