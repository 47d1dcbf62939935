/*
 * Checks what a default ParameterDescriptor holds, how descriptors share item lists, how positions
 * map to items, how versions are ordered and how ItemList::Append merges two lists. A descriptor
 * only points at its ItemList. CreateItemList stores the list in an InstrumentParamDesc, so that
 * object has to outlive the descriptors that use it, and the tests declare it before them. The
 * ItemList tests at the end need no descriptor and build their input with MakeList.
 */
#include "basictools/CException.h"
#include "basictools/tests/Inside.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Veloran::WrapperLib;
using Veloran::Inside;

namespace
{
// Sets the three fields directly, so a test can pair items with arbitrary values and choose the
// automatic flag, which Append checks. The vectors are taken by value and moved in, so callers can
// pass braced lists.
ItemList MakeList(std::vector<std::string> items, std::vector<std::int32_t> values, bool automatic = true)
{
    ItemList list;
    list.mItems = std::move(items);
    list.mProcessorValues = std::move(values);
    list.mAutomaticValues = automatic;
    return list;
}

std::string MessageOf(const std::exception& error)
{
    return error.what();
}
} // namespace

TEST(ParameterDescriptor, DefaultsMatchTheDescriptionDefaults)
{
    const ParameterDescriptor descriptor;
    // Asserted rather than expected, because GetFloat on a value holding data returns zero and the
    // next comparison would then fail for a misleading reason.
    ASSERT_TRUE(descriptor.mDefaultValue.IsFloat());
    EXPECT_EQ(descriptor.mDefaultValue.GetFloat(), 0.5f);
    EXPECT_EQ(descriptor.mResetValueNorm, 0.5f);
    EXPECT_FALSE(descriptor.mResetable);
    EXPECT_EQ(descriptor.mVstFlags, 1);
    EXPECT_EQ(descriptor.mFlags, 0x10003u);
    EXPECT_EQ(descriptor.mMappingFlags, 0u);
    EXPECT_EQ(descriptor.mNbMapping, 1u);
    EXPECT_EQ(descriptor.mMappedSlot, -1);
    EXPECT_EQ(descriptor.mMappingIndex, -1);
    EXPECT_EQ(descriptor.mReversedLinkMaster, -1);
    EXPECT_EQ(descriptor.mType, kParamTypeContinuous);
    EXPECT_EQ(descriptor.mRpnScaleFactor, 1.0f);
    // No list exists until CreateItemList is called, so code that reads the pointer directly has
    // to allow for null. GetItemList and GetNbItems cover that case.
    EXPECT_EQ(descriptor.mItemList, nullptr);
    EXPECT_TRUE(descriptor.mVersionedMappings.empty());
    EXPECT_EQ(descriptor.mSingleId, -1);
    EXPECT_EQ(descriptor.mVstUnitId, 0);
    EXPECT_EQ(descriptor.mStreamId, -1);
    EXPECT_FALSE(descriptor.mHasStream);
    EXPECT_EQ(descriptor.mProcessorId, -1);
    EXPECT_EQ(descriptor.mEngineParamIndex, -1);
    EXPECT_TRUE(descriptor.mTransmittedToProcessor);
    EXPECT_FALSE(descriptor.mUpdatePresetChangeFromEngine);
    EXPECT_FALSE(descriptor.mEngineListener);
    EXPECT_FALSE(descriptor.mCanLoseMessageFromProcessor);

    // Linear over 0..1, automatic precisions, not flipped.
    EXPECT_EQ(descriptor.mMapping.GetMin(), 0.0f);
    EXPECT_EQ(descriptor.mMapping.GetMax(), 1.0f);
    EXPECT_EQ(descriptor.mMapping.GetPrecision(), -1);
    EXPECT_EQ(descriptor.mMapping.GetFineTunePrecision(), -1);
    EXPECT_FALSE(Inside(descriptor.mMapping).IsFlipped());
    for (const float x : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_FLOAT_EQ(descriptor.mMapping.NormalizedToMapped(x), x);
}

// Pins the numeric values, not just the names, so reordering or renumbering the constants fails
// here. The variable-size flag and the macro-name flag are both 0x200, so the parameter flags and
// the mapping flags have to stay in separate words, as mFlags and mMappingFlags are.
TEST(ParameterDescriptor, FlagConstantsFollowTheBitTables)
{
    EXPECT_EQ(kParamFlagsDefault, 0x10003u);
    EXPECT_EQ(kParamFlagSavedInPrefFile, 0x4u);
    EXPECT_EQ(kParamFlagVariableSize, 0x200u);
    EXPECT_EQ(kParamFlagOptimizeLoad, 0x800u);
    EXPECT_EQ(kParamFlagRealtimeMidi, 0x20000u);
    EXPECT_EQ(kMappingFlagIsMacroNameParam, 0x200u);
}

// GetItemList returns a reference even when mItemList is null, so callers can iterate without a
// null check.
TEST(ParameterDescriptor, WithoutItemListReadsAsEmpty)
{
    const ParameterDescriptor a;
    const ParameterDescriptor b;
    EXPECT_EQ(a.GetNbItems(), 0u);
    EXPECT_TRUE(a.GetItemList().mItems.empty());
    EXPECT_TRUE(a.GetItemList().mProcessorValues.empty());
    // One shared empty list, not one per call.
    EXPECT_EQ(&a.GetItemList(), &b.GetItemList());
}

// The item list is shared by pointer while the name is copied by value. Changing the items through
// one descriptor therefore changes them for each descriptor copied from it.
TEST(ParameterDescriptor, CopiesAndMovesShareTheItemList)
{
    InstrumentParamDesc descriptions;
    ParameterDescriptor original;
    original.mName = "Wave";
    original.mType = kParamTypeDiscrete;
    // This reference stays usable for the whole test because descriptions owns the list and is
    // destroyed after the descriptors declared below it.
    ItemList& list = original.CreateItemList(descriptions);
    list.mItems = {"Saw", "Square", "Sine"};
    list.mProcessorValues = {0, 1, 2};

    const ParameterDescriptor copy(original);
    ParameterDescriptor assigned;
    assigned = original;
    ParameterDescriptor temporary(original);
    const ParameterDescriptor moved(std::move(temporary));

    const ParameterDescriptor* const all[] = {&copy, &assigned, &moved};
    for (const ParameterDescriptor* descriptor : all)
    {
        // Comparing addresses is what proves sharing; a deep copy would still pass the item count
        // and content checks that follow.
        EXPECT_EQ(descriptor->mItemList, &list);
        EXPECT_EQ(descriptor->GetNbItems(), 3u);
        EXPECT_EQ(descriptor->GetItemList().mItems, list.mItems);
        EXPECT_EQ(descriptor->mName, "Wave");
    }
    // Items added later are seen through every copy.
    list.mItems.push_back("Noise");
    EXPECT_EQ(copy.GetNbItems(), 4u);
    EXPECT_EQ(original.GetNbItems(), 4u);
}

TEST(ParameterDescriptor, CreateItemListIsOwnedByTheDescriptions)
{
    InstrumentParamDesc descriptions;
    ParameterDescriptor descriptor;
    ItemList& list = descriptor.CreateItemList(descriptions);
    // Asserted so that reading element 0 below cannot run past an empty vector.
    ASSERT_EQ(descriptions.mItemLists.size(), 1u);
    EXPECT_EQ(descriptions.mItemLists[0].get(), &list);
    EXPECT_EQ(descriptor.mItemList, &list);
    EXPECT_TRUE(list.mAutomaticValues);
    EXPECT_TRUE(list.mItems.empty());
    // A second list does not move the first.
    ParameterDescriptor other;
    other.CreateItemList(descriptions);
    // mItemLists holds smart pointers, so growing the vector moves the pointers and not the lists.
    // If it held the lists by value, a second CreateItemList could leave the first descriptor with
    // a dangling pointer.
    EXPECT_EQ(descriptions.mItemLists[0].get(), &list);
    EXPECT_NE(other.mItemList, descriptor.mItemList);
}

TEST(ParameterDescriptor, ItemPositions)
{
    InstrumentParamDesc descriptions;
    struct Case
    {
        std::size_t count;
        float position;
        std::size_t item;
    };
    // The expected item is the position times the count, rounded down and kept within 0 to count -
    // 1. With 5 items, 0.19 gives 0.95 and item 0, 0.2 gives item 1, and 1.0 gives 5, which is
    // held at item 4. Infinity ends at the last item, and NaN, negative positions and an empty
    // list give 0.
    const Case cases[] = {
        {0, 0.7f, 0},
        {1, 0.0f, 0},
        {1, 1.0f, 0},
        {5, 0.0f, 0},
        {5, 0.19f, 0},
        {5, 0.2f, 1},
        {5, 0.5f, 2},
        {5, 0.99f, 4},
        {5, 1.0f, 4},
        {5, 1.5f, 4},
        {5, -0.1f, 0},
        {5, std::numeric_limits<float>::quiet_NaN(), 0},
        {5, std::numeric_limits<float>::infinity(), 4},
    };
    for (const Case& c : cases)
    {
        ParameterDescriptor descriptor;
        // For a count of zero no list is created at all, so that row exercises the null list
        // pointer rather than an existing empty list.
        if (c.count > 0)
            descriptor.CreateItemList(descriptions).mItems.assign(c.count, "x");
        EXPECT_EQ(descriptor.GetItemIndexFromNormalized(c.position), c.item)
            << c.count << " items, position " << c.position;
    }

    ParameterDescriptor five;
    five.CreateItemList(descriptions).mItems.assign(5, "x");
    // The reverse mapping divides by count - 1, so the first and last items land exactly on 0 and
    // 1: item 2 of 5 gives 2 / 4 = 0.5. An index past the end, such as 9, is held at 1.
    EXPECT_EQ(five.GetItemNormalizedValue(0), 0.0f);
    EXPECT_EQ(five.GetItemNormalizedValue(2), 0.5f);
    EXPECT_EQ(five.GetItemNormalizedValue(4), 1.0f);
    EXPECT_EQ(five.GetItemNormalizedValue(9), 1.0f);
    ParameterDescriptor one;
    one.CreateItemList(descriptions).mItems.assign(1, "x");
    // With a single item, count - 1 is zero, so this case has to return 0 instead of dividing.
    EXPECT_EQ(one.GetItemNormalizedValue(0), 0.0f);
}

TEST(ParameterDescriptor, VersionOrder)
{
    struct Case
    {
        VersionNumbers a;
        VersionNumbers b;
        bool lower;
    };
    // Major decides first, then minor, then patch: 1.1.9 is lower than 1.2.0 although its patch is
    // higher. Equal versions are not lower, which keeps the order strict.
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, false}, {{1, 1, 9}, {1, 2, 0}, true},  {{1, 2, 0}, {1, 1, 9}, false},
        {{0, 9, 9}, {1, 0, 0}, true},  {{2, 0, 0}, {1, 9, 9}, false}, {{1, 0, 1}, {1, 0, 2}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsVersionLower(c.a, c.b), c.lower) << c.a.mMajor << "." << c.a.mMinor << "." << c.a.mPatch << " vs "
                                                     << c.b.mMajor << "." << c.b.mMinor << "." << c.b.mPatch;
}

TEST(ItemList, StartsEmptyWithAutomaticValues)
{
    const ItemList list;
    EXPECT_TRUE(list.mItems.empty());
    EXPECT_TRUE(list.mProcessorValues.empty());
    EXPECT_TRUE(list.mAutomaticValues);
}

TEST(ItemList, AppendShiftsValuesByTheCountAlreadyThere)
{
    ItemList list = MakeList({"A"}, {0});
    const ItemList other = MakeList({"L0", "L1", "L2"}, {0, 1, 2});
    // One item is already present, so 0, 1, 2 are stored as 1, 2, 3 and the numbering continues
    // without a duplicate.
    list.Append(other);
    EXPECT_EQ(list.mItems, (std::vector<std::string>{"A", "L0", "L1", "L2"}));
    EXPECT_EQ(list.mProcessorValues, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(list.mAutomaticValues);
    // The source is untouched.
    EXPECT_EQ(other.mProcessorValues, (std::vector<std::int32_t>{0, 1, 2}));

    // A generated list starting elsewhere keeps its spacing.
    ItemList shifted = MakeList({"x", "y"}, {0, 1});
    // The shift is the number of items in the target, here 2, and not its last value plus one. So
    // 10 and 11 become 12 and 13.
    shifted.Append(MakeList({"10", "11"}, {10, 11}));
    EXPECT_EQ(shifted.mProcessorValues, (std::vector<std::int32_t>{0, 1, 12, 13}));

    ItemList empty;
    empty.Append(MakeList({}, {}));
    EXPECT_TRUE(empty.mItems.empty());
}

// Both lists must have automatic values, since shifting explicitly chosen values would change
// their meaning. One explicit list on either side is enough to refuse.
TEST(ItemList, AppendRefusesExplicitValues)
{
    struct Case
    {
        bool targetAutomatic;
        bool sourceAutomatic;
    };
    const Case cases[] = {{false, true}, {true, false}, {false, false}};
    for (const Case& c : cases)
    {
        ItemList target = MakeList({"A"}, {7}, c.targetAutomatic);
        const ItemList source = MakeList({"B"}, {9}, c.sourceAutomatic);
        try
        {
            target.Append(source);
            ADD_FAILURE() << "no exception for " << c.targetAutomatic << "/" << c.sourceAutomatic;
        }
        catch (const Veloran::CException& error)
        {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test. The text after the opening parenthesis is left open.
            EXPECT_EQ(MessageOf(error).rfind(
                          "Can't use item_list with processor_value attributes when it's not the only node.(", 0),
                      0u)
                << error.what();
        }
        // A refused append must leave the target as it was, so the flags have to be checked before
        // anything is added.
        EXPECT_EQ(target.mItems, (std::vector<std::string>{"A"}));
        EXPECT_EQ(target.mProcessorValues, (std::vector<std::int32_t>{7}));
    }
}

// Source and target are the same object here. Append has to fix the count of 3 before it grows the
// vectors, and must not keep iterators into them across a reallocation.
TEST(ItemList, AppendToItselfDoublesTheList)
{
    ItemList list = MakeList({"A", "B", "C"}, {0, 1, 2});
    list.Append(list);
    EXPECT_EQ(list.mItems, (std::vector<std::string>{"A", "B", "C", "A", "B", "C"}));
    EXPECT_EQ(list.mProcessorValues, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(ItemList, AppendNearTheTopOfTheRangeWraps)
{
    ItemList list = MakeList({"A"}, {0});
    // The shift is 1, so the largest value plus 1 becomes the smallest. A plain signed addition
    // would be undefined behaviour here.
    list.Append(MakeList({"Top"}, {std::numeric_limits<std::int32_t>::max()}));
    EXPECT_EQ(list.mProcessorValues.back(), std::numeric_limits<std::int32_t>::min());
}
