/*
 * Checks the parameter change list with a fixed capacity, used both through its own Add, AddNew
 * and Clear and through the VST 3 interfaces. The first test looks at one queue: where a point is
 * inserted, what index is reported and what is replaced. The second fills lists of several
 * capacities up to their limits, clears them and fills them again, so that storage which Clear did
 * not give back would show as a refused point.
 */
#include "wrapperlib/src/VST2/HostProcessData.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using Steinberg::int32;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;

// Reads a queue through the public interface and expects each listed index to be answered, so
// callers can compare the whole content at once.
std::vector<std::pair<int32, double>> PointsOf(Steinberg::Vst::IParamValueQueue& queue)
{
    std::vector<std::pair<int32, double>> points;
    for (int32 i = 0; i < queue.getPointCount(); ++i)
    {
        int32 offset = 0;
        double value = 0.0;
        EXPECT_EQ(queue.getPoint(i, offset, value), kResultOk);
        points.emplace_back(offset, value);
    }
    return points;
}
} // namespace

TEST(FixedParameterChanges, PointsKeepOffsetOrderAndReplaceAtTheSameOffset)
{
    // mIndexes holds the index addPoint reports for each point, at the moment it goes in. In
    // "reversed" each point lands in front of the others, so all three report 0.
    const struct
    {
        const char* mName;
        std::vector<std::pair<int32, double>> mAdded;
        std::vector<int32> mIndexes;
        std::vector<std::pair<int32, double>> mHeld;
    } cases[] = {
        {"in order", {{0, 0.1}, {5, 0.2}, {9, 0.3}}, {0, 1, 2}, {{0, 0.1}, {5, 0.2}, {9, 0.3}}},
        {"reversed", {{9, 0.3}, {5, 0.2}, {0, 0.1}}, {0, 0, 0}, {{0, 0.1}, {5, 0.2}, {9, 0.3}}},
        {"between", {{0, 0.1}, {9, 0.3}, {5, 0.2}}, {0, 1, 1}, {{0, 0.1}, {5, 0.2}, {9, 0.3}}},
        {"same offset", {{0, 0.1}, {5, 0.2}, {5, 0.7}, {0, 0.4}}, {0, 1, 1, 0}, {{0, 0.4}, {5, 0.7}}},
    };
    for (const auto& c : cases)
    {
        FixedParameterChanges changes(4);
        // Starts at -1 so that an index which is not written fails the check.
        int32 index = -1;
        Steinberg::Vst::IParamValueQueue* queue = changes.addParameterData(7, index);
        ASSERT_NE(queue, nullptr);
        EXPECT_EQ(index, 0);
        for (std::size_t i = 0; i < c.mAdded.size(); ++i)
        {
            int32 at = -1;
            ASSERT_EQ(queue->addPoint(c.mAdded[i].first, c.mAdded[i].second, at), kResultOk) << c.mName;
            EXPECT_EQ(at, c.mIndexes[i]) << c.mName << " point " << i;
        }
        EXPECT_EQ(PointsOf(*queue), c.mHeld) << c.mName;
        int32 offset = 0;
        double value = 0.0;
        // One step outside either end is refused: -1 and the point count itself.
        EXPECT_EQ(queue->getPoint(-1, offset, value), Steinberg::kInvalidArgument);
        EXPECT_EQ(queue->getPoint(queue->getPointCount(), offset, value), Steinberg::kInvalidArgument);
    }
}

// A small list can fill every queue; a large one has room for a point or
// two in each queue and a block's automation on top; Clear gives the room back.
TEST(FixedParameterChanges, QueuesShareOnePoolOfPoints)
{
    const struct
    {
        std::size_t mCapacity;
        // How many queues can be filled to kMaxPoints together. At capacity 3000 the shared pool
        // is enough for 256 of them, with two points in each of the rest.
        std::size_t mFullQueues;
    } cases[] = {{1, 1}, {4, 4}, {64, 64}, {256, 256}, {3000, 256}};
    for (const auto& c : cases)
    {
        FixedParameterChanges changes(c.mCapacity);
        EXPECT_EQ(changes.Capacity(), c.mCapacity);
        // The second round repeats the fill after Clear and must get just as far.
        for (int round = 0; round < 2; ++round)
        {
            changes.Clear();
            // One point at offset 0 for each id takes up all queues.
            for (std::size_t q = 0; q < c.mCapacity; ++q)
                ASSERT_TRUE(changes.AddNew(static_cast<Steinberg::Vst::ParamID>(q), 0, 0.5)) << c.mCapacity;
            // With no queue left, a new id is refused on both paths: false here and a null queue
            // from addParameterData.
            EXPECT_FALSE(changes.AddNew(999999, 0, 0.5));
            int32 index = 0;
            EXPECT_EQ(changes.addParameterData(999999, index), nullptr);
            // The second point, at offset 1, must fit in every queue, even at the largest
            // capacity.
            for (std::size_t q = 0; q < c.mCapacity; ++q)
                ASSERT_TRUE(changes.Add(static_cast<Steinberg::Vst::ParamID>(q), 1, 0.25)) << c.mCapacity;
            // Offsets 0 and 1 are taken, so filling goes on from 2 and ends with kMaxPoints points
            // in the queue.
            for (std::size_t q = 0; q < c.mFullQueues; ++q)
                for (int32 p = 2; p < FixedParamValueQueue::kMaxPoints; ++p)
                    ASSERT_TRUE(changes.Add(static_cast<Steinberg::Vst::ParamID>(q), p, 0.75))
                        << c.mCapacity << " queue " << q << " point " << p;
            // A full queue refuses a new offset and still takes a held one.
            EXPECT_FALSE(changes.Add(0, 100, 0.1));
            // Offset 1 is already held, so its value changes from 0.25 to 0.125 without needing a
            // place.
            EXPECT_TRUE(changes.Add(0, 1, 0.125));
            if (c.mFullQueues < c.mCapacity)
            {
                // The pool is used up: a queue with room refuses too.
                EXPECT_FALSE(changes.Add(static_cast<Steinberg::Vst::ParamID>(c.mFullQueues), 100, 0.1));
            }
            // Refused ids and points must not have raised the count.
            EXPECT_EQ(changes.getParameterCount(), static_cast<int32>(c.mCapacity));
            Steinberg::Vst::IParamValueQueue* first = changes.getParameterData(0);
            ASSERT_NE(first, nullptr);
            ASSERT_EQ(first->getPointCount(), FixedParamValueQueue::kMaxPoints);
            const auto points = PointsOf(*first);
            EXPECT_EQ(points[0], std::make_pair(int32{0}, 0.5));
            EXPECT_EQ(points[1], std::make_pair(int32{1}, 0.125));
            EXPECT_EQ(points.back(), std::make_pair(FixedParamValueQueue::kMaxPoints - 1, 0.75));
            Steinberg::Vst::IParamValueQueue* last = changes.getParameterData(static_cast<int32>(c.mCapacity) - 1);
            ASSERT_NE(last, nullptr);
            // If not all queues could be filled, the last one still has its points at offsets 0
            // and 1.
            EXPECT_EQ(last->getPointCount(), c.mFullQueues == c.mCapacity ? FixedParamValueQueue::kMaxPoints : 2);
        }
    }
}
} // namespace Veloran::WrapperLib
