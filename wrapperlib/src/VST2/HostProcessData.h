#pragma once

// A block's inputs as the plug-in's own hosts fill them (the VST 2 adapter,
// the block slicer): the objects live on the caller's stack or in its
// members, so reference counting does nothing (`UncountedInterface`), and
// the parameter changes sit in storage set up once.

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Veloran::WrapperLib
{
template <class Interface>
class UncountedInterface : public Interface
{
public:
    virtual ~UncountedInterface() = default;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Interface::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            *obj = static_cast<Interface*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// A block's parameter changes in storage set up once: nothing is allocated
// while a block is filled. A queue keeps its points in offset order; a
// point at an offset already held replaces that value; points beyond the
// queue's room and queues beyond the list's room are refused. The points of
// all queues share one pool, so that a list with room for thousands of
// parameters, of which a block changes a few, stays small; a list of up to
// kFullPoolQueues queues can fill every queue.
class FixedParamValueQueue final : public UncountedInterface<Steinberg::Vst::IParamValueQueue>
{
public:
    static constexpr Steinberg::int32 kMaxPoints = 16;

    struct Point
    {
        Steinberg::int32 mOffset = 0;
        // The next point of the queue in the pool; -1 ends the queue.
        Steinberg::int32 mNext = -1;
        Steinberg::Vst::ParamValue mValue = 0.0;
    };
    struct Pool
    {
        std::vector<Point> mPoints;
        std::size_t mUsed = 0;
    };

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override
    {
        if (index < 0 || index >= mCount)
            return Steinberg::kInvalidArgument;
        Steinberg::int32 at = mHead;
        for (Steinberg::int32 i = 0; i < index; ++i)
            at = mPool->mPoints[static_cast<std::size_t>(at)].mNext;
        const Point& point = mPool->mPoints[static_cast<std::size_t>(at)];
        sampleOffset = point.mOffset;
        value = point.mValue;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override
    {
        std::vector<Point>& points = mPool->mPoints;
        // The last point at or before the offset.
        Steinberg::int32 previous = -1;
        Steinberg::int32 position = 0;
        for (Steinberg::int32 at = mHead; at != -1 && points[static_cast<std::size_t>(at)].mOffset <= sampleOffset;
             at = points[static_cast<std::size_t>(at)].mNext)
        {
            previous = at;
            ++position;
        }
        if (previous != -1 && points[static_cast<std::size_t>(previous)].mOffset == sampleOffset)
        {
            points[static_cast<std::size_t>(previous)].mValue = value;
            index = position - 1;
            return Steinberg::kResultOk;
        }
        if (mCount == kMaxPoints || mPool->mUsed == points.size())
            return Steinberg::kResultFalse;
        const auto added = static_cast<Steinberg::int32>(mPool->mUsed++);
        Point& point = points[static_cast<std::size_t>(added)];
        point.mOffset = sampleOffset;
        point.mValue = value;
        if (previous == -1)
        {
            point.mNext = mHead;
            mHead = added;
        }
        else
        {
            point.mNext = points[static_cast<std::size_t>(previous)].mNext;
            points[static_cast<std::size_t>(previous)].mNext = added;
        }
        ++mCount;
        index = position;
        return Steinberg::kResultOk;
    }
    void Reset(Steinberg::Vst::ParamID id, Pool& pool)
    {
        mId = id;
        mCount = 0;
        mHead = -1;
        mPool = &pool;
    }

private:
    Pool* mPool = nullptr;
    Steinberg::Vst::ParamID mId = 0;
    Steinberg::int32 mCount = 0;
    Steinberg::int32 mHead = -1;
};

class FixedParameterChanges final : public UncountedInterface<Steinberg::Vst::IParameterChanges>
{
public:
    static constexpr std::size_t kFullPoolQueues = 256;

    explicit FixedParameterChanges(std::size_t capacity) : mQueues(std::max<std::size_t>(capacity, 1))
    {
        // Every queue of a small list may be full; a large one has two points
        // a queue (a carried value and the block's own) and room for a
        // block's automation on top.
        const std::size_t queues = mQueues.size();
        mPool.mPoints.resize(queues * 2 + std::min(queues, kFullPoolQueues) * (FixedParamValueQueue::kMaxPoints - 2));
    }

    // The queues point into the pool of this object.
    FixedParameterChanges(const FixedParameterChanges&) = delete;
    FixedParameterChanges& operator=(const FixedParameterChanges&) = delete;

    Steinberg::int32 PLUGIN_API getParameterCount() override { return mCount; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        return index >= 0 && index < mCount ? &mQueues[static_cast<std::size_t>(index)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override
    {
        for (Steinberg::int32 i = 0; i < mCount; ++i)
        {
            if (mQueues[static_cast<std::size_t>(i)].getParameterId() == id)
            {
                index = i;
                return &mQueues[static_cast<std::size_t>(i)];
            }
        }
        if (static_cast<std::size_t>(mCount) == mQueues.size())
            return nullptr;
        index = mCount;
        mQueues[static_cast<std::size_t>(mCount)].Reset(id, mPool);
        return &mQueues[static_cast<std::size_t>(mCount++)];
    }
    // For an id not yet in the list: no search, so that a block with every
    // parameter changed stays linear.
    bool AddNew(Steinberg::Vst::ParamID id, Steinberg::int32 offset, Steinberg::Vst::ParamValue value)
    {
        if (static_cast<std::size_t>(mCount) == mQueues.size())
            return false;
        FixedParamValueQueue& queue = mQueues[static_cast<std::size_t>(mCount++)];
        queue.Reset(id, mPool);
        Steinberg::int32 index = 0;
        return queue.addPoint(offset, value, index) == Steinberg::kResultOk;
    }
    bool Add(Steinberg::Vst::ParamID id, Steinberg::int32 offset, Steinberg::Vst::ParamValue value)
    {
        Steinberg::int32 index = 0;
        Steinberg::Vst::IParamValueQueue* queue = addParameterData(id, index);
        return queue != nullptr && queue->addPoint(offset, value, index) == Steinberg::kResultOk;
    }
    void Clear()
    {
        mCount = 0;
        mPool.mUsed = 0;
    }
    std::size_t Capacity() const { return mQueues.size(); }

private:
    std::vector<FixedParamValueQueue> mQueues;
    FixedParamValueQueue::Pool mPool;
    Steinberg::int32 mCount = 0;
};
} // namespace Veloran::WrapperLib
