#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Veloran::WrapperLib;

namespace
{
ParamMappingEntry Link(ParamId macro, ParamId target, float min = 0.0f, float max = 1.0f)
{
    ParamMappingEntry entry;
    entry.mMacroId = macro;
    entry.mTargetId = target;
    entry.mMin = min;
    entry.mMax = max;
    return entry;
}
} // namespace

TEST(ParamMappingMgrTest, SlotSelectionFlags)
{
    ParamMappingMgr manager;
    EXPECT_FALSE(manager.IsAnySlotSelected());
    for (std::uint32_t slot = 0; slot < 3; ++slot)
    {
        manager.SetSlotSelected(slot, true);
        EXPECT_TRUE(manager.IsSlotSelected(slot));
        EXPECT_TRUE(manager.IsAnySlotSelected());
        manager.SetSlotSelected(slot, false);
        EXPECT_FALSE(manager.IsAnySlotSelected());
    }
    manager.SetSlotSelected(3, true); // ignored
    EXPECT_FALSE(manager.IsAnySlotSelected());
    EXPECT_FALSE(manager.IsSlotSelected(3));
}

TEST(ParamMappingMgrTest, ExpansionIsLinearAndClamped)
{
    ParamMappingMgr manager;
    ASSERT_TRUE(manager.AddMapping(Link(10, 20, 0.2f, 0.6f)));
    ASSERT_TRUE(manager.AddMapping(Link(10, 21, 1.0f, 0.0f)));
    ASSERT_TRUE(manager.AddMapping(Link(10, 22, -1.0f, 3.0f)));
    std::vector<ParamTargetValue> targets;
    targets.reserve(100);
    EXPECT_EQ(manager.ExpandMacro(10, 0.5f, targets), 0u);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].first, 20u);
    EXPECT_FLOAT_EQ(targets[0].second, 0.4f);
    EXPECT_EQ(targets[1].first, 21u);
    EXPECT_FLOAT_EQ(targets[1].second, 0.5f);
    EXPECT_FLOAT_EQ(targets[2].second, 1.0f);
    EXPECT_EQ(manager.ExpandMacro(10, 0.0f, targets), 0u);
    EXPECT_FLOAT_EQ(targets[2].second, 0.0f);
    EXPECT_EQ(manager.ExpandMacro(11, 0.5f, targets), 0u);
    EXPECT_TRUE(targets.empty());
}

TEST(ParamMappingMgrTest, ExpansionStaysInReservedRoom)
{
    ParamMappingMgr manager;
    for (ParamId target = 0; target < 5; ++target)
        manager.AddMapping(Link(1, 100 + target));
    std::vector<ParamTargetValue> targets;
    targets.reserve(3);
    const auto capacity = targets.capacity();
    EXPECT_EQ(manager.ExpandMacro(1, 1.0f, targets), capacity >= 5 ? 0u : 5u - capacity);
    EXPECT_EQ(targets.capacity(), capacity);
    EXPECT_EQ(targets.size(), std::min<std::size_t>(5, capacity));
}

TEST(ParamMappingMgrTest, FindMappingOfParamAsMacroOrTarget)
{
    ParamMappingMgr manager;
    ParamMappingEntry found;
    EXPECT_FALSE(manager.FindMappingOfParam(10, found));
    manager.AddMapping(Link(10, 20, 0.1f, 0.9f));
    manager.AddMapping(Link(10, 21));
    ASSERT_TRUE(manager.FindMappingOfParam(10, found));
    EXPECT_EQ(found.mTargetId, 20u);
    ASSERT_TRUE(manager.FindMappingOfParam(21, found));
    EXPECT_EQ(found.mMacroId, 10u);
    EXPECT_TRUE(manager.IsMacroParam(10));
    EXPECT_FALSE(manager.IsMacroParam(20));
    EXPECT_TRUE(manager.IsMappedParam(20));
    // The same pair again replaces the link.
    manager.AddMapping(Link(10, 20, 0.3f, 0.4f));
    std::vector<ParamTargetValue> targets;
    targets.reserve(10);
    manager.ExpandMacro(10, 1.0f, targets);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_FLOAT_EQ(targets[0].second, 0.4f);
    EXPECT_TRUE(manager.RemoveMapping(10, 20));
    EXPECT_FALSE(manager.RemoveMapping(10, 20));
    EXPECT_FALSE(manager.IsMappedParam(20));
    EXPECT_FALSE(manager.AddMapping(Link(0xFFFFFFFFu, 20)));
}

TEST(ParamMappingMgrTest, CacheEntryLoadsOnFirstUse)
{
    ParamMappingMgr manager;
    manager.AddMapping(Link(10, 20));
    manager.SetMappingBaseValue(20, 0.25f);
    ParamMappingCacheEntry entry;
    EXPECT_FALSE(manager.LoadMappingCacheEntry(99, entry));
    EXPECT_FALSE(entry.mLoaded);
    ASSERT_TRUE(manager.LoadMappingCacheEntry(20, entry));
    EXPECT_TRUE(entry.mLoaded);
    EXPECT_FLOAT_EQ(ParamMappingMgr::GetMappingCurrentValue(entry), 0.25f);
    // A loaded entry keeps its value for the rest of the block.
    manager.SetMappingBaseValue(20, 0.75f);
    ASSERT_TRUE(manager.LoadMappingCacheEntry(20, entry));
    EXPECT_FLOAT_EQ(entry.mCurrentValue, 0.25f);
    ParamMappingCacheEntry fresh;
    ASSERT_TRUE(manager.LoadMappingCacheEntry(20, fresh));
    EXPECT_FLOAT_EQ(fresh.mCurrentValue, 0.75f);
}

// The message thread edits the mappings while the audio side expands.
TEST(ParamMappingMgrTest, ConcurrentEditAndExpand)
{
    ParamMappingMgr manager;
    manager.AddMapping(Link(1, 2));
    std::atomic<bool> stop{false};
    std::thread editor([&] {
        for (int i = 0; i < 300; ++i)
        {
            manager.AddMapping(Link(1, 3 + static_cast<ParamId>(i % 7), 0.0f, 0.5f));
            manager.SetSlotSelected(static_cast<std::uint32_t>(i % 3), i % 2 == 0);
            manager.RemoveMapping(1, 3 + static_cast<ParamId>((i + 3) % 7));
        }
        stop = true;
    });
    std::vector<ParamTargetValue> targets;
    targets.reserve(100);
    std::size_t expansions = 0;
    do
    {
        manager.ExpandMacro(1, 1.0f, targets);
        ASSERT_FALSE(targets.empty());
        EXPECT_EQ(targets.front().first, 2u);
        manager.IsAnySlotSelected();
        ++expansions;
    } while (!stop.load());
    editor.join();
    EXPECT_GT(expansions, 0u);
}
