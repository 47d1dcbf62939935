#include "ProcessDataManagerTestSupport.h"
#include "basictools/DyLib.h"
#include "basictools/testing/AllocationCounter.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/SampleBrowser/tests/Inside.h"
#include "wrapperlib/src/Midi/tests/Inside.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Veloran::Inside;

namespace
{
using namespace Veloran::WrapperLib;
using namespace Veloran::WrapperLib::Testing;
using Veloran::Processor::DataPacket;
using Veloran::Processor::EngineProcessData;
using Veloran::Processor::ParameterPacket;

// ---------------------------------------------------------------------------
// Rings

template <std::size_t N>
void CheckRingHoldsExactly()
{
    auto ring = std::make_unique<LockFreeRing<std::uint32_t, N>>();
    for (std::uint32_t i = 0; i < N; ++i)
        ASSERT_TRUE(ring->Push(i)) << "push " << i << " of " << N;
    EXPECT_EQ(ring->GetCount(), N);
    // The value 999999 lies outside the pushed range for the sizes used here, so a refused push
    // that still wrote a cell would show up in the drain below.
    EXPECT_FALSE(ring->Push(999999));
    EXPECT_EQ(ring->GetCount(), N);
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < N; ++i)
    {
        ASSERT_TRUE(ring->Pop(value));
        EXPECT_EQ(value, i);
    }
    // A ring emptied after being full must read as empty again, not as full. This is where equal
    // read and write indices could be mistaken for each other.
    EXPECT_FALSE(ring->Pop(value));
    EXPECT_TRUE(ring->IsEmpty());
}

// Size 1 is the sharpest case: a ring that keeps one cell free to tell full from empty would hold
// nothing unless it adds that cell to N itself.
TEST(LockFreeRing, CapacityNAcceptsExactlyN)
{
    CheckRingHoldsExactly<1>();
    CheckRingHoldsExactly<3>();
    CheckRingHoldsExactly<512>();
    CheckRingHoldsExactly<1792>();
}

TEST(LockFreeRing, WrapsAroundManyTimes)
{
    // 300 values pass through 5 places, so both indices wrap many times although no more than 3
    // elements are held at once.
    LockFreeRing<std::uint64_t, 5> ring;
    std::uint64_t next = 0;
    std::uint64_t expected = 0;
    for (int round = 0; round < 100; ++round)
    {
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(ring.Push(next++));
        std::uint64_t value = 0;
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(ring.Pop(value));
            EXPECT_EQ(value, expected++);
        }
    }
}

// Four 32-bit elements need only 16 bytes, so a size of at least 192 means the rest is spent on
// keeping the indices on cache lines of their own. Without that, each push would take the line the
// reader is working on away from it.
TEST(LockFreeRing, ReadIndexHasItsOwnCacheLine)
{
    EXPECT_GE(alignof(LockFreeRing<std::uint32_t, 4>), 64u);
    EXPECT_GE(sizeof(LockFreeRing<std::uint32_t, 4>), 3u * 64u);
}

TEST(LockFreeRing, TwoThreadsPassEveryElementInOrder)
{
    struct Item
    {
        std::uint64_t mSequence;
        // Derived from the sequence number, so an element read while only half written fails the
        // comparison even if its sequence number looks right.
        std::uint64_t mCheck;
    };
    auto ring = std::make_unique<LockFreeRing<Item, 64>>();
    constexpr std::uint64_t kItems = 200000;
    std::thread producer([&] {
        // The index advances only after an accepted push. A full ring makes the thread yield and
        // offer the same element again, so no number is skipped.
        for (std::uint64_t i = 0; i < kItems;)
            if (ring->Push(Item{i, i * 2654435761u}))
                ++i;
            else
                std::this_thread::yield();
    });
    std::uint64_t expected = 0;
    // Failures are gathered in a flag and checked after the join. A fatal assertion inside the
    // loop would return while the thread is still joinable, and the destructor of std::thread
    // would then end the whole program.
    bool ordered = true;
    while (expected < kItems)
    {
        Item item{};
        if (!ring->Pop(item))
        {
            std::this_thread::yield();
            continue;
        }
        ordered = ordered && item.mSequence == expected && item.mCheck == expected * 2654435761u;
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(ring->IsEmpty());
}

// ---------------------------------------------------------------------------
// Byte pool

TEST(MessageDataPool, LendsInOrderAndWrapsAtTheEnd)
{
    // Blocks must be released in the order they were lent, so a read position and a write position
    // describe all lent memory. The steps below walk both positions once around the end.
    MessageDataPool pool;
    const std::uint8_t* base = pool.GetData();
    // Up to the wrap position every block follows the previous one.
    std::vector<std::uint8_t*> blocks;
    // Five blocks of 8192 bytes take the write position from 0 to 40960, each block starting where
    // the one before ended.
    for (int i = 0; i < 5; ++i)
    {
        std::uint8_t* block = pool.Lend(8192);
        ASSERT_NE(block, nullptr) << i;
        EXPECT_EQ(block, base + i * 8192);
        blocks.push_back(block);
    }
    // Write position 40960 is past the wrap position and block 0 is still lent.
    EXPECT_EQ(pool.Lend(1), nullptr);
    // Moves the read position from 0 to 8192, which opens the bytes below it for blocks that wrap
    // to the start.
    pool.Release(blocks[0], 8192);
    // Now the start is free: a block smaller than the read position wraps.
    EXPECT_EQ(pool.Lend(8192), nullptr); // 8192 is not below the read position 8192
    // 100 is below the read position 8192, so the block goes to the start and the write position
    // becomes 100.
    std::uint8_t* wrapped = pool.Lend(100);
    EXPECT_EQ(wrapped, base);
    // While wrapped, the writer may not reach the oldest lent block.
    EXPECT_EQ(pool.Lend(8092), nullptr);
    // From write position 100, a block of 8092 would end at 8192, exactly on the read position,
    // and is refused. One of 8091 ends at 8191 and fits. The two positions may not meet here,
    // because equal positions stand for a pool with nothing lent.
    EXPECT_NE(pool.Lend(8091), nullptr);
    for (int i = 1; i < 5; ++i)
        pool.Release(blocks[static_cast<std::size_t>(i)], 8192);
    // The reader follows the writer to the start.
    EXPECT_NO_THROW(pool.CheckNext(wrapped));
    // The block of 8091 bytes lent after this one is still out, so the read position stops at 100
    // and does not go on to 8191.
    pool.Release(wrapped, 100);
    EXPECT_EQ(Inside(pool).GetReadPosition(), 100u);
}

TEST(MessageDataPool, RefusesBlocksOverTheLimit)
{
    // The limit is 8192 bytes inclusive. A refused request lends nothing, so the next valid one
    // still succeeds.
    MessageDataPool pool;
    EXPECT_EQ(pool.Lend(8193), nullptr);
    EXPECT_NE(pool.Lend(8192), nullptr);
}

// Misuse of the pool is reported by a std::logic_error whose text names the kind of mistake. The
// exact text is compared, so changing a message in the pool means changing it here too.
TEST(MessageDataPool, ReleaseErrors)
{
    struct Case
    {
        const char* mName;
        std::function<void(MessageDataPool&)> mRun;
        const char* mMessage;
    };
    const std::vector<Case> cases = {
        {"null block", [](MessageDataPool& pool) { pool.Release(nullptr, 4); }, "invalid free"},
        {"released twice",
         [](MessageDataPool& pool) {
             std::uint8_t* a = pool.Lend(16);
             // Keeps a block lent after the first release, so the second release of the same
             // pointer meets a different oldest block instead of an empty pool.
             pool.Lend(16);
             pool.Release(a, 16);
             pool.Release(a, 16);
         },
         "double free"},
        {"younger block released first",
         [](MessageDataPool& pool) {
             pool.Lend(16);
             std::uint8_t* b = pool.Lend(16);
             // Releasing out of order gives the same message as releasing twice, since in both
             // cases the pointer is not the oldest lent block.
             pool.Release(b, 16);
         },
         "double free"},
        {"older block never released",
         [](MessageDataPool& pool) {
             pool.Lend(16);
             std::uint8_t* b = pool.Lend(16);
             // CheckNext only compares: the caller says which block it is about to use, and the
             // first block, still lent, shows that one was left out.
             pool.CheckNext(b);
         },
         "forgot to free"},
    };
    for (const Case& test : cases)
    {
        // Each case gets a new pool, so positions left behind by an error cannot affect the next
        // case.
        MessageDataPool pool;
        try
        {
            test.mRun(pool);
            // Reached only if the case returned without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << test.mName << ": no error";
        }
        catch (const std::logic_error& error)
        {
            EXPECT_STREQ(error.what(), test.mMessage) << test.mName;
        }
    }
}

// The pool has no queue of its own, so a ring carries the block pointers across. The ring keeps
// them in lending order, which is the order the pool needs for its releases.
TEST(MessageDataPool, TwoThreadsLendAndReleaseWithoutOverlap)
{
    struct Entry
    {
        std::uint8_t* mData;
        std::uint64_t mSize;
        std::uint8_t mFill;
    };
    auto pool = std::make_unique<MessageDataPool>();
    auto ring = std::make_unique<LockFreeRing<Entry, 32>>();
    constexpr int kBlocks = 20000;
    std::thread producer([&] {
        for (int i = 0; i < kBlocks;)
        {
            // Spreads the sizes over 1 to 8192, the pool's limit: i = 0 gives 1, i = 1 gives 7920
            // and i = 2 gives 1 + 15838 % 8192 = 7647. The product is computed as int before the
            // cast, so kBlocks has to stay below about 271000.
            const std::uint64_t size = 1 + static_cast<std::uint64_t>(i * 7919) % 8192;
            // Room in the ring is checked before lending, because a block that could not be queued
            // would stay lent and hold up the release order. Only this thread pushes, so the free
            // count cannot shrink before the push below.
            std::uint8_t* block = ring->GetFreeCount() > 0 ? pool->Lend(size) : nullptr;
            if (block == nullptr)
            {
                std::this_thread::yield();
                continue;
            }
            // The low byte of the index, so neighbouring blocks carry different values and an
            // overlap would show as a wrong byte.
            const auto fill = static_cast<std::uint8_t>(i);
            std::memset(block, fill, size);
            ASSERT_TRUE(ring->Push(Entry{block, size, fill}));
            ++i;
        }
    });
    int received = 0;
    bool intact = true;
    while (received < kBlocks)
    {
        Entry entry{};
        if (!ring->Pop(entry))
        {
            std::this_thread::yield();
            continue;
        }
        // The order matters: confirm this is the oldest block, read all of it, then release it.
        // After the release the producer may be lent the same bytes and overwrite them.
        pool->CheckNext(entry.mData);
        for (std::uint64_t b = 0; b < entry.mSize; ++b)
            intact = intact && entry.mData[b] == entry.mFill;
        pool->Release(entry.mData, entry.mSize);
        ++received;
    }
    producer.join();
    EXPECT_TRUE(intact);
}

// ---------------------------------------------------------------------------
// The manager

class ProcessDataManagerTest : public ::testing::Test
{
protected:
    // Wires up the controller but does not hand it to the manager, so a test can still add
    // parameters and ids, or check how the manager behaves before it is set up.
    void SetUp() override
    {
        mManager = std::make_unique<ProcessDataManager>();
        // All three parts use the same instrument, so a parameter added once can be addressed in
        // part 0, 1 or 2.
        mController.mInstruments = {mInstrument.mId, mInstrument.mId, mInstrument.mId};
        mController.mOutputMidi = &mOutputMidi;
    }

    // The manager reads ids from the controller during this call, so whatever a test wants it to
    // find must be in mController first.
    void SetUpManager() { mManager->SetUp(&mController); }

    // One block of the slot with the engine's output as the test gives it.
    bool RunBlock(std::uint32_t slot, bool withParameters = true)
    {
        // A refused set up ends the block here: the engine lambda does not run and nothing is torn
        // down. The null pointer means there is no engine handler, so the lambda provides the
        // engine's output.
        if (!mManager->SetUpVeloranProcessData(mHost.mData, mRecord, slot, mPlugins, nullptr, withParameters))
            return false;
        mManager->SetUpMidi(slot, mHost.mData, mRecord, &mHoldState);
        // Calling an empty std::function throws std::bad_function_call, so tests without engine
        // output simply leave it unset.
        if (mEngine)
            mEngine(mRecord);
        return mManager->TearDownVeloranProcessData(slot, mRecord, mHost.mData, mPlugins, withParameters);
    }

    // Collects the recorded edits of one id in the order they arrived. The result is empty if that
    // id was not edited.
    std::vector<Edit> EditsOf(ParamId id) const
    {
        std::vector<Edit> found;
        for (const Edit& edit : mController.mEdits)
            if (edit.mId == id)
                found.push_back(edit);
        return found;
    }

    TestInstrument mInstrument;
    FakeController mController;
    OutputMidiManager mOutputMidi;
    TestPlugins mPlugins;
    // Declared after the controller, the MIDI output and the plug-ins, so it is destroyed before
    // the objects it has been given pointers or references to.
    std::unique_ptr<ProcessDataManager> mManager;
    HostBlock mHost;
    // Kept between blocks, so tests can see what tear down left in it and can plant stale values
    // that set up has to replace.
    EngineProcessData mRecord;
    MidiHoldState mHoldState = kMidiHoldNormal;
    // The lambdas capture locals of the test by reference, so changing a local such as a vector's
    // size changes what the next block reports.
    std::function<void(EngineProcessData&)> mEngine;
};

TEST_F(ProcessDataManagerTest, BlocksBeforeSetUpAndBadSlotsAreRefused)
{
    // An arbitrary mark: if the refused call had begun to fill the record, the 7 would be gone.
    mRecord.mMidiEventCount = 7;
    EXPECT_FALSE(mManager->SetUpVeloranProcessData(mHost.mData, mRecord, 0, mPlugins, nullptr, true));
    EXPECT_EQ(mRecord.mMidiEventCount, 7u) << "the record stays untouched";
    SetUpManager();
    // Slots run from 0 to 3: the parts 0 to 2 and one extra slot. 4 is the first invalid one, and
    // both halves of the block must refuse it by themselves.
    EXPECT_FALSE(mManager->SetUpVeloranProcessData(mHost.mData, mRecord, 4, mPlugins, nullptr, true));
    EXPECT_FALSE(mManager->TearDownVeloranProcessData(4, mRecord, mHost.mData, mPlugins, true));
    EXPECT_TRUE(RunBlock(3));
}

TEST_F(ProcessDataManagerTest, SetUpReadsReservedIdsOfTheCurrentTable)
{
    mController.mInternalIds[{0, 0, kReservedInternalMIDIChannel}] = 0x80000005u;
    mController.mGeneralIds[{0, 0, kGeneralKeyboardNote1}] = 100;
    mController.mGeneralIds[{1, 0, kGeneralKeyboardNote1}] = 300;
    // The lookup uses the table of the current layout kind, the first number of each key. With
    // kind 1 the keyboard note gives 300 and not 100, and the MIDI channel, entered only for kind
    // 0, gives no value.
    mController.mLayoutKind = 1;
    SetUpManager();
    EXPECT_TRUE(mManager->IsSetUp());
    EXPECT_FALSE(Inside(*mManager).GetMidiChannelParam().has_value());
    EXPECT_EQ(Inside(*mManager).GetMainKeyboardBase(), std::optional<ParamId>(300));
    // A second call keeps going with the new component.
    FakeController other;
    other.mInternalIds[{0, 0, kReservedInternalMIDIChannel}] = 0x80000005u;
    mManager->SetUp(&other);
    EXPECT_EQ(Inside(*mManager).GetMidiChannelParam(), std::optional<ParamId>(0x80000005u));
    // A null component does not clear what was read before, so the channel id from the previous
    // call is still there.
    mManager->SetUp(nullptr);
    EXPECT_EQ(Inside(*mManager).GetMidiChannelParam(), std::optional<ParamId>(0x80000005u));
}

TEST_F(ProcessDataManagerTest, EventBuffersPointIntoTheSlotsArena)
{
    SetUpManager();
    // A stale count that set up must overwrite with the real number of streams.
    mRecord.mEventOutputStreamCount = 5;
    for (std::uint32_t slot = 0; slot < 4; ++slot)
    {
        // Only set up is called, without tear down, because the pointers have to be examined while
        // the block is open.
        ASSERT_TRUE(mManager->SetUpVeloranProcessData(mHost.mData, mRecord, slot, mPlugins, nullptr, true));
        auto& block = Inside(*mManager).GetArena().mBlocks[slot];
        EXPECT_EQ(mRecord.mMidiEvents, block.mInputEvents);
        EXPECT_EQ(mRecord.mOutputMidiEvents, block.mOutputEvents);
        EXPECT_EQ(mRecord.mOutputMidiEventCount, 0u);
        EXPECT_EQ(mRecord.mEventOutputStreamCount, 2u) << "two streams per slot";
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(mRecord.mEventOutputStreams[i]->mEvents, block.mEventStreamEvents[i]);
            EXPECT_EQ(mRecord.mEventOutputStreams[i]->mEventCount, 0u);
        }
        EXPECT_EQ(block.mParameters[0].mIndex, 0xFFFFFFFFu);
    }
}

// Addresses near the end of the arena are checked against its size, which shows that the last
// slot's buffers are part of the object and not separate allocations. The zero checks matter
// because empty queues and null data pointers are the expected starting state.
TEST_F(ProcessDataManagerTest, ArenaIsOneZeroedBlock)
{
    ProcessDataArena& arena = Inside(*mManager).GetArena();
    const auto* begin = reinterpret_cast<const char*>(&arena);
    const auto* end = begin + sizeof(ProcessDataArena);
    // The range is half open: the address one past the last byte does not count as inside.
    const auto inside = [&](const void* p) {
        const auto* c = static_cast<const char*>(p);
        return c >= begin && c < end;
    };
    EXPECT_TRUE(inside(&arena.mBlocks[3].mEventStreamList[1]));
    EXPECT_TRUE(inside(&arena.mMessageReleaseQueue[3]));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&arena) % 64, 0u);
    EXPECT_EQ(arena.mBlocks[2].mInputEvents[5].mStatus, 0);
    EXPECT_EQ(arena.mBlocks[2].mData[7].mData, nullptr);
    for (std::uint32_t slot = 0; slot < 4; ++slot)
    {
        EXPECT_TRUE(arena.mMessageInputQueue[slot].IsEmpty());
        EXPECT_EQ(Inside(arena.mMessageOutputQueue[slot].mPool).GetWritePosition(), 0u);
        EXPECT_TRUE(arena.mFeedbackStreams[slot].empty());
    }
    // Adds the size to the test report only. Nothing is compared with it.
    RecordProperty("arena_bytes", std::to_string(sizeof(ProcessDataArena)));
}

// Share of the pages of an object that are resident.
template <typename T>
double ResidentShare(const T& object)
{
    // mincore works on whole pages and needs an aligned start, so the start is rounded down and
    // the end up. With 4096-byte pages, an object of 512 bytes at address 7936 gives 4096 to
    // 12288, two pages. The mask works because a page size is a power of two. Edge pages may be
    // shared with neighbouring members and are counted as well.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(&object) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(&object) + sizeof(T) + page - 1) & ~(page - 1);
    std::vector<unsigned char> pages((end - first) / page);
    if (::mincore(reinterpret_cast<void*>(first), end - first, pages.data()) != 0)
        return -1.0;
    // Only the lowest bit of each byte from mincore says whether the page is resident; the other
    // bits are masked out.
    std::size_t resident = 0;
    for (unsigned char p : pages)
        resident += p & 1u;
    return static_cast<double>(resident) / static_cast<double>(pages.size());
}

TEST_F(ProcessDataManagerTest, SlotQueuesBecomeResidentWhenTheSlotIsPutToUse)
{
    ProcessDataArena& arena = Inside(*mManager).GetArena();
    // A queued packet is kept when its slot's pages are made resident.
    DataPacket queued{};
    queued.mIndex = 42;
    ASSERT_TRUE(arena.mMessageInputQueue[1].Push(queued));
    // Zeroed memory that nobody touched has no pages behind it yet. The limit is one half and not
    // zero, because edge pages shared with a neighbour may already be in use.
    EXPECT_LT(ResidentShare(arena.mParamInputQueue[1]), 0.5);
    EXPECT_LT(ResidentShare(arena.mMessageReleaseQueue[2]), 0.5);

    // Brings the slot's pages in ahead of time, so the audio thread does not take page faults on
    // first use. The queue already holds a packet, so this must not change any contents.
    arena.MakeSlotResident(1);
    EXPECT_EQ(ResidentShare(arena.mParamInputQueue[1]), 1.0);
    EXPECT_EQ(ResidentShare(arena.mMessageInputQueue[1]), 1.0);
    EXPECT_EQ(ResidentShare(arena.mBlocks[1]), 1.0);
    EXPECT_LT(ResidentShare(arena.mMessageReleaseQueue[2]), 0.5) << "another slot stays as it was";
    DataPacket out{};
    ASSERT_TRUE(arena.mMessageInputQueue[1].Pop(out));
    EXPECT_EQ(out.mIndex, 42u);
    EXPECT_TRUE(arena.mMessageInputQueue[1].IsEmpty());

    // Part 0 borrows the last slot's buffers while it switches content.
    arena.MakeSlotResident(0);
    // Putting part 0 to use has to cover slot 3 as well, or the first switch of content would run
    // on pages that are not there yet.
    EXPECT_EQ(ResidentShare(arena.mMessageReleaseQueue[0]), 1.0);
    EXPECT_EQ(ResidentShare(arena.mBlocks[3]), 1.0);
    EXPECT_EQ(ResidentShare(arena.mParamInputQueue[3]), 1.0);
}

// ---------------------------------------------------------------------------
// Audio buffers

TEST(ProcessDataManagerAudio, ChannelCases)
{
    struct Case
    {
        const char* mName;
        std::vector<std::int32_t> mInputs;
        std::vector<std::int32_t> mOutputs;
        bool mNullFirstInput;
        // Starts the record with two side chain channels and no inputs. SetUpAudio reads these old
        // counts before it replaces them, and in that state it takes the side chain from input bus
        // 0 instead of a second bus.
        bool mAuxOnlyBefore;
        std::uint32_t mInputCount;
        std::uint32_t mOutputCount;
        std::uint32_t mAuxCount;
    };
    // Only one or two channels are accepted. A bus with three is treated as absent, with count 0
    // and a null pointer, rather than cut down to two.
    const std::vector<Case> cases = {
        {"stereo in and out", {2}, {2}, false, false, 0, 2, 0}, // no handler: engine version 0
        {"no output bus", {2}, {}, false, false, 0, 0, 0},
        {"mono out", {}, {1}, false, false, 0, 1, 0},
        {"three output channels", {}, {3}, false, false, 0, 0, 0},
        {"aux only takes bus 0", {2, 2}, {2}, false, true, 0, 2, 2},
        {"aux only, null first pointer", {2}, {2}, true, true, 0, 2, 0},
        {"aux only, three channels", {3}, {2}, false, true, 0, 2, 0},
    };
    ProcessDataManager manager;
    FakeController controller;
    manager.SetUp(&controller);
    for (const Case& test : cases)
    {
        HostBlock host(test.mInputs, test.mOutputs);
        if (test.mNullFirstInput)
            host.mInputPointers[0][0] = nullptr;
        // A new record per case, because the counts left in it are themselves input to SetUpAudio.
        EngineProcessData record;
        if (test.mAuxOnlyBefore)
        {
            record.mSideChainCount = 2;
            record.mInputCount = 0;
        }
        // Without a handler the main input is not connected at all, so mInputs stays null even for
        // a stereo bus.
        manager.SetUpAudio(host.mData, record, nullptr);
        EXPECT_EQ(record.mSampleCount, static_cast<std::uint32_t>(HostBlock::kFrames)) << test.mName;
        EXPECT_EQ(record.mInputCount, test.mInputCount) << test.mName;
        EXPECT_EQ(record.mOutputCount, test.mOutputCount) << test.mName;
        EXPECT_EQ(record.mSideChainCount, test.mAuxCount) << test.mName;
        if (test.mOutputCount != 0)
            EXPECT_EQ(record.mOutputs[0], host.mOutputSamples[0][0].data()) << test.mName;
        else
            EXPECT_EQ(record.mOutputs, nullptr) << test.mName;
        if (test.mAuxCount != 0)
            EXPECT_EQ(record.mSideChainInputs[1], host.mInputSamples[0][1].data()) << test.mName;
        else
            EXPECT_EQ(record.mSideChainInputs, nullptr) << test.mName;
        // Counts and pointers must agree: where a count is 0 the pointer is null, so an engine
        // cannot follow a pointer left from an earlier block.
        EXPECT_EQ(record.mInputs, nullptr) << test.mName;
        EXPECT_EQ(record.mFeedbackStreamCount, 0u) << test.mName;
    }
}

// An initialised engine of interface version 6 (one feedback stream).
struct LoadedHandler
{
    // Throws at the first step that fails, so a test never continues with a half-loaded engine.
    // The factory returned by the library is owned here, while the handler gets only a plain
    // pointer to it.
    LoadedHandler()
    {
        const std::string path = std::string(TEST_ENGINE_DIR) + "/x64/testengine_v6.dll";
        if (!mLibrary.LoadLib(path))
            throw std::runtime_error(mLibrary.GetError());
        auto get = reinterpret_cast<Veloran::Processor::GetProcessorFactoryFunction>(
            mLibrary.GetSymbol(Veloran::Processor::kGetProcessorFactoryName));
        if (get == nullptr)
            throw std::runtime_error("no factory");
        mFactory.reset(get());
        mHandler = std::make_unique<PlugInHandler>("engine", mFactory.get());
        if (!mHandler->Initialize(0, false))
            throw std::runtime_error("engine not initialised");
    }
    // The handler uses the factory, and the factory's code lives in the library, so they have to
    // go in this order. If the constructor throws, this body does not run, but members are
    // destroyed in reverse order of declaration, which gives the same sequence.
    ~LoadedHandler()
    {
        mHandler.reset();
        mFactory.reset();
    }
    Veloran::DyLib mLibrary;
    std::unique_ptr<Veloran::Processor::IProcessorFactory> mFactory;
    std::unique_ptr<PlugInHandler> mHandler;
};

TEST(ProcessDataManagerAudio, ChannelCasesWithAnEngine)
{
    LoadedHandler engine;
    // The cases below expect connected main inputs, which an engine of version 0 does not get, so
    // a wrong version stops the test here.
    ASSERT_NE(engine.mHandler->GetInfo().mInterfaceVersion, 0u);
    struct Case
    {
        const char* mName;
        std::vector<std::int32_t> mInputs;
        bool mNullFirstAux;
        std::uint32_t mInputCount;
        std::uint32_t mAuxCount;
    };
    const std::vector<Case> cases = {
        {"no input bus", {}, false, 0, 0},
        {"stereo input", {2}, false, 2, 0},
        {"mono input", {1}, false, 1, 0},
        {"three input channels", {3}, false, 0, 0},
        {"input and aux", {2, 2}, false, 2, 2},
        {"aux with a null first pointer", {2, 2}, true, 2, 0},
        {"aux bus without channels", {2, 0}, false, 2, 0},
    };
    // The manager is not set up with a controller here: SetUpAudio needs only the host data, the
    // record and the handler.
    ProcessDataManager manager;
    for (const Case& test : cases)
    {
        HostBlock host(test.mInputs, {2});
        // The null pointer is in bus 1 only. The side chain is then dropped as a whole while the
        // main input on bus 0 keeps its two channels.
        if (test.mNullFirstAux)
            host.mInputPointers[1][0] = nullptr;
        EngineProcessData record;
        manager.SetUpAudio(host.mData, record, engine.mHandler.get());
        EXPECT_EQ(record.mInputCount, test.mInputCount) << test.mName;
        EXPECT_EQ(record.mSideChainCount, test.mAuxCount) << test.mName;
        EXPECT_EQ(record.mOutputCount, 2u) << test.mName;
        if (test.mInputCount != 0)
            EXPECT_EQ(record.mInputs[0], host.mInputSamples[0][0].data()) << test.mName;
        else
            EXPECT_EQ(record.mInputs, nullptr) << test.mName;
        if (test.mAuxCount != 0)
            EXPECT_EQ(record.mSideChainInputs[1], host.mInputSamples[1][1].data()) << test.mName;
        else
            EXPECT_EQ(record.mSideChainInputs, nullptr) << test.mName;
        // The record borrows the handler's own feedback buffers, so the pointers are valid only as
        // long as the handler is.
        EXPECT_EQ(record.mFeedbackStreamCount, engine.mHandler->GetFeedbackStreamCount()) << test.mName;
        EXPECT_EQ(record.mFeedbackStreams, engine.mHandler->GetFeedbackBufferPointers()) << test.mName;
    }
}

// ---------------------------------------------------------------------------
// Notifications

TEST_F(ProcessDataManagerTest, NotificationsTravelThroughPoolOrHeap)
{
    const ParamId small = mInstrument.Add("small", 10, true);
    const ParamId large = mInstrument.Add("large", 11, true);
    // Data of a parameter with this flag travels through the pool or not at all. Without the flag,
    // data too large for the pool goes through the heap.
    const ParamId lossy =
        mInstrument.Add("lossy", 12, true, [](ParameterDescriptor& d) { d.mCanLoseMessageFromProcessor = true; });
    SetUpManager();
    std::vector<std::uint8_t> smallBytes(100, 0x11);
    std::vector<std::uint8_t> largeBytes(8193, 0x22);
    std::vector<std::uint8_t> lossyLarge(8193, 0x33);
    std::vector<std::uint8_t> lossySmall(8, 0x44);
    // Five messages lead to three entries: 100 bytes go through the pool, 8193 are one over its
    // limit and take the heap, 8193 with the flag set are dropped, and 8 fit the pool. Index 77
    // matches no parameter, so it is skipped and not counted as a drop.
    std::vector<DataPacket> messages = {
        {10, 0, smallBytes.size(), smallBytes.data()},
        {11, 0, largeBytes.size(), largeBytes.data()},
        {12, 0, lossyLarge.size(), lossyLarge.data()},
        {12, 0, lossySmall.size(), lossySmall.data()},
        {77, 0, 4, smallBytes.data()}, // no parameter
    };
    mEngine = [&](EngineProcessData& record) {
        record.mOutputMessages = messages.data();
        record.mOutputMessageCount = static_cast<std::uint32_t>(messages.size());
    };
    ASSERT_TRUE(RunBlock(1));
    // Tear down clears the count, so a record used again does not report the same messages twice.
    EXPECT_EQ(mRecord.mOutputMessageCount, 0u);

    auto& ring = Inside(*mManager).GetArena().mMessageOutputQueue[1].mRing;
    ASSERT_EQ(ring.GetCount(), 3u);
    const OutputMessage* first = Inside(ring).Peek();
    // The engine names a parameter by its own index, here 10. Tear down turns that into the id the
    // controller knows, which also contains the slot.
    EXPECT_EQ(first->mParamId, MakeParamId(1, GetParamIdIndex(small), true));
    EXPECT_EQ(first->mFromPool, 1);

    mManager->timerCallback();
    const auto smallEdits = EditsOf(MakeParamId(1, GetParamIdIndex(small), true));
    ASSERT_EQ(smallEdits.size(), 1u);
    EXPECT_EQ(smallEdits[0].mOrigin, kEditOriginEngine);
    EXPECT_EQ(smallEdits[0].mBytes, smallBytes);
    const auto largeEdits = EditsOf(MakeParamId(1, GetParamIdIndex(large), true));
    ASSERT_EQ(largeEdits.size(), 1u);
    EXPECT_EQ(largeEdits[0].mBytes, largeBytes);
    const auto lossyEdits = EditsOf(MakeParamId(1, GetParamIdIndex(lossy), true));
    ASSERT_EQ(lossyEdits.size(), 1u) << "the 8193 bytes of a pool-only parameter are dropped";
    EXPECT_EQ(lossyEdits[0].mBytes, lossySmall);
    // Both pool blocks went back.
    auto& pool = Inside(*mManager).GetArena().mMessageOutputQueue[1].mPool;
    // Equal positions mean nothing is lent: the blocks of 100 and 8 bytes were both released after
    // delivery.
    EXPECT_EQ(Inside(pool).GetReadPosition(), Inside(pool).GetWritePosition());
    EXPECT_EQ(mManager->GetDroppedCount(1), 1u);
}

TEST_F(ProcessDataManagerTest, TooManyNotificationsKeepWhatTheRingHolds)
{
    mInstrument.Add("data", 3, true);
    SetUpManager();
    std::uint8_t byte = 5;
    // Each message takes one byte, so the pool has plenty of room and it is the ring's 512 places
    // that run out.
    std::vector<DataPacket> messages(700, DataPacket{3, 0, 1, &byte});
    mEngine = [&](EngineProcessData& record) {
        record.mOutputMessages = messages.data();
        record.mOutputMessageCount = static_cast<std::uint32_t>(messages.size());
    };
    ASSERT_TRUE(RunBlock(0));
    EXPECT_EQ(Inside(*mManager).GetArena().mMessageOutputQueue[0].mRing.GetCount(), 512u);
    EXPECT_EQ(mManager->GetDroppedCount(0), 700u - 512u);
    mManager->timerCallback();
    EXPECT_EQ(mController.mEdits.size(), 512u);
    EXPECT_TRUE(Inside(*mManager).GetArena().mMessageOutputQueue[0].mRing.IsEmpty());
}

TEST_F(ProcessDataManagerTest, AThrowingEditStillGivesThePoolBlockBack)
{
    mInstrument.Add("data", 3, true);
    SetUpManager();
    std::uint8_t bytes[8] = {};
    std::vector<DataPacket> messages(2, DataPacket{3, 0, 8, bytes});
    mEngine = [&](EngineProcessData& record) {
        record.mOutputMessages = messages.data();
        record.mOutputMessageCount = 2;
    };
    ASSERT_TRUE(RunBlock(0));
    mController.mThrowOnEdit = true;
    // The first edit throws after its entry was taken from the ring. The tick ends this slot's
    // drain there, leaves the second entry queued, and still releases the first block. If it did
    // not, the second entry would no longer match the oldest lent block.
    mManager->timerCallback();
    mController.mThrowOnEdit = false;
    mManager->timerCallback();
    EXPECT_EQ(mController.mEdits.size(), 1u) << "the second entry comes next tick";
    auto& pool = Inside(*mManager).GetArena().mMessageOutputQueue[0].mPool;
    EXPECT_EQ(Inside(pool).GetReadPosition(), Inside(pool).GetWritePosition());
}

TEST_F(ProcessDataManagerTest, ForgotToFreeStopsOnlyThatSlotsDrain)
{
    SetUpManager();
    auto& queue = Inside(*mManager).GetArena().mMessageOutputQueue[0];
    queue.mPool.Lend(4); // lent and never queued: the next entry is not the oldest
    OutputMessage message;
    message.mParamId = 5;
    message.mFromPool = 1;
    message.mSize = 4;
    // Lies 4 bytes behind the block that was lent first, so the check before delivery finds a
    // different oldest block and throws.
    message.mData = queue.mPool.Lend(4);
    ASSERT_TRUE(queue.mRing.Push(message));
    // Values are drained after the notifications of the same slot, so an error in the
    // notifications also holds these back for this tick.
    ASSERT_TRUE(Inside(*mManager).GetArena().mParamOutputQueue[0].Push(OutputParamValue{6, 0, 0.5f}));
    ASSERT_TRUE(Inside(*mManager).GetArena().mParamOutputQueue[1].Push(OutputParamValue{1000007, 0, 0.25f}));
    mManager->timerCallback();
    EXPECT_TRUE(EditsOf(5).empty());
    EXPECT_TRUE(EditsOf(6).empty()) << "slot 0's drain stopped at the error";
    ASSERT_EQ(EditsOf(1000007).size(), 1u) << "slot 1 is still drained";
}

// ---------------------------------------------------------------------------
// Parameter output

TEST_F(ProcessDataManagerTest, ParameterOutputOverflowStopsUntilTheNextTick)
{
    const ParamId id = mInstrument.Add("level", 4);
    SetUpManager();
    // 600 values meet 512 places: 512 are queued, 88 are dropped and the slot is marked as
    // overflowed.
    std::vector<ParameterPacket> values(600, ParameterPacket{4, 0, 0.5f});
    mEngine = [&](EngineProcessData& record) {
        record.mOutputParameters = values.data();
        record.mOutputParameterCount = static_cast<std::uint32_t>(values.size());
    };
    ASSERT_TRUE(RunBlock(2));
    EXPECT_EQ(mRecord.mOutputParameterCount, 0u);
    auto& ring = Inside(*mManager).GetArena().mParamOutputQueue[2];
    EXPECT_EQ(ring.GetCount(), 512u);
    EXPECT_TRUE(Inside(*mManager).IsOutputOverflowed(2));

    // Room is back but the slot stays closed until the timer drained it.
    OutputParamValue value;
    // Leaves 511 queued and one place free. The next block could use it but must not, so the count
    // stays at 511 until a tick has emptied the ring.
    ring.Pop(value);
    ASSERT_TRUE(RunBlock(2));
    EXPECT_EQ(ring.GetCount(), 511u);

    mManager->timerCallback();
    EXPECT_FALSE(Inside(*mManager).IsOutputOverflowed(2));
    const auto edits = EditsOf(MakeParamId(2, GetParamIdIndex(id), false));
    ASSERT_EQ(edits.size(), 511u);
    EXPECT_EQ(edits[0].mOrigin, kEditOriginEngine);
    EXPECT_TRUE(edits[0].mIsFloat);
    EXPECT_FLOAT_EQ(edits[0].mValue, 0.5f) << "queued unscaled without an engine handler";

    // Three values are enough to show that the slot accepts output again after the tick.
    values.resize(3);
    ASSERT_TRUE(RunBlock(2));
    EXPECT_EQ(ring.GetCount(), 3u);
}

// The audio side only counts what a full queue drops; the next tick says how
// much, once.
TEST_F(ProcessDataManagerTest, DropsAreReportedOnceByTheTimer)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nmessage warning\n");
    mInstrument.Add("level", 4);
    SetUpManager();
    std::vector<ParameterPacket> values(600, ParameterPacket{4, 0, 0.5f});
    mEngine = [&](EngineProcessData& record) {
        record.mOutputParameters = values.data();
        record.mOutputParameterCount = static_cast<std::uint32_t>(values.size());
    };
    ASSERT_TRUE(RunBlock(1));
    // The slot is still closed from the first block, so all 600 values of this one are dropped as
    // well: 88 + 600 = 688.
    ASSERT_TRUE(RunBlock(1));
    EXPECT_EQ(mManager->GetDroppedCount(1), 88u + 600u);
    EXPECT_EQ(log.Text().find("No more space"), std::string::npos) << "nothing logged by the audio side";
    mManager->timerCallback();
    EXPECT_NE(log.Text().find("No more space available in the queues of slot 1: 688 items dropped"), std::string::npos)
        << log.Text();
    // Clears the captured text so that the search below sees only what the second tick writes.
    log.Clear();
    mManager->timerCallback();
    EXPECT_EQ(log.Text().find("No more space"), std::string::npos);
}

TEST_F(ProcessDataManagerTest, RealTimeMidiParametersAlsoGoToTheHardwareOutput)
{
    mInstrument.Add("plain", 1);
    mInstrument.Add("rt", 2, false, [](ParameterDescriptor& d) { d.mFlags |= kParamFlagRealtimeMidi; });
    SetUpManager();
    std::vector<ParameterPacket> values = {{1, 0, 0.1f}, {2, 3, 0.2f}};
    mEngine = [&](EngineProcessData& record) {
        record.mOutputParameters = values.data();
        record.mOutputParameterCount = 2;
    };
    ASSERT_TRUE(RunBlock(0));
    OutputParamValue sent;
    ASSERT_TRUE(mOutputMidi.PopParameter(sent));
    // The offset 3 shows that this is the value sent under engine index 2. Its id 1 is the
    // controller's id for that parameter and has nothing to do with engine index 1, the plain
    // parameter, whose value is not forwarded.
    EXPECT_EQ(sent.mParamId, 1u);
    EXPECT_EQ(sent.mSampleOffset, 3);
    EXPECT_FALSE(mOutputMidi.PopParameter(sent));
    // Queuing a parameter also has to wake whoever sends it, or it would wait for some other
    // event.
    EXPECT_TRUE(Inside(mOutputMidi).IsWakeRequested());
}

TEST_F(ProcessDataManagerTest, TimerDrainsPartsZeroToTwoOnly)
{
    SetUpManager();
    auto& arena = Inside(*mManager).GetArena();
    // Ids 100 to 103 tell the slots apart in the list of edits.
    for (std::uint32_t slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(arena.mParamOutputQueue[slot].Push(OutputParamValue{100 + slot, 0, 0.75f}));
    mManager->timerCallback();
    for (std::uint32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(EditsOf(100 + slot).size(), 1u) << slot;
    EXPECT_TRUE(EditsOf(103).empty());
    EXPECT_EQ(arena.mParamOutputQueue[3].GetCount(), 1u);
    // Feedback is delivered once per tick, not once per drained slot.
    EXPECT_EQ(mController.mFeedbackDeliveries, 1);
}

TEST_F(ProcessDataManagerTest, TimerDeliversAtMost513ValuesPerSlotAndTick)
{
    SetUpManager();
    auto& ring = Inside(*mManager).GetArena().mParamOutputQueue[0];
    // Fills every place of the ring. A single tick must deliver all 512 values and leave none for
    // the next one.
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE(ring.Push(OutputParamValue{1, i, 0.0f}));
    mManager->timerCallback();
    EXPECT_EQ(mController.mEdits.size(), 512u);
}

TEST_F(ProcessDataManagerTest, TimerWithoutComponentDoesNothing)
{
    mManager->SetUp(nullptr);
    auto& arena = Inside(*mManager).GetArena();
    ASSERT_TRUE(arena.mParamOutputQueue[0].Push(OutputParamValue{1, 0, 0.0f}));
    mManager->timerCallback(); // no component: nothing happens
    // The value stays queued rather than being dropped, so it is still there once a component is
    // set.
    EXPECT_EQ(arena.mParamOutputQueue[0].GetCount(), 1u);
    EXPECT_EQ(mController.mFeedbackDeliveries, 0);
}

// ---------------------------------------------------------------------------
// Data blocks

DataPacket HeapPacket(std::uint32_t index, std::size_t size)
{
    // The packet owns the memory: this function keeps no pointer, and whoever takes the packet out
    // of a queue has to free it or pass it on.
    void* bytes = std::malloc(size);
    std::memset(bytes, 0x5A, size);
    return DataPacket{index, 0, size, bytes};
}

TEST_F(ProcessDataManagerTest, ConsumedDataBlocksAreFreedByTheTimer)
{
    SetUpManager();
    auto& arena = Inside(*mManager).GetArena();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(arena.mMessageInputQueue[1].Push(HeapPacket(2, 16)));
    // Set up takes the three packets from the input queue for the engine, and tear down moves them
    // to the release ring and clears the record. Freeing them is left to the timer, because
    // freeing memory can block an audio thread.
    ASSERT_TRUE(RunBlock(1));
    EXPECT_EQ(mRecord.mDataCount, 0u);
    EXPECT_EQ(mRecord.mData, nullptr);
    EXPECT_EQ(arena.mMessageReleaseQueue[1].GetCount(), 3u);
    mManager->timerCallback();
    EXPECT_TRUE(arena.mMessageReleaseQueue[1].IsEmpty());
}

TEST_F(ProcessDataManagerTest, AFullReleaseRingKeepsBlocksOnTheAudioSide)
{
    SetUpManager();
    auto& arena = Inside(*mManager).GetArena();
    auto& release = arena.mMessageReleaseQueue[0];
    // Fill the release ring as if the timer had not run for a while.
    while (release.GetFreeCount() > 0)
        release.Push(HeapPacket(1, 1));
    // These two blocks find no place in the release ring. Tear down parks them in the slot's
    // overflow list, so they are neither freed on the audio side nor lost.
    std::vector<DataPacket> consumed = {HeapPacket(1, 8), HeapPacket(1, 8)};
    mEngine = [&](EngineProcessData& record) {
        record.mData = consumed.data();
        record.mDataCount = 2;
    };
    ASSERT_TRUE(RunBlock(0));
    EXPECT_EQ(arena.mReleaseOverflow[0].mCount, 2u);
    EXPECT_EQ(Inside(*mManager).GetLeakedDataBlockCount(), 0u);
    mManager->timerCallback();
    // Must be cleared before the next block. The lambda would otherwise hand over the same two
    // pointers again, and they would be freed twice.
    mEngine = nullptr;
    // The timer has emptied the ring, so this block moves the two parked packets from the overflow
    // list into it.
    ASSERT_TRUE(RunBlock(0));
    EXPECT_EQ(arena.mReleaseOverflow[0].mCount, 0u);
    EXPECT_EQ(release.GetCount(), 2u);
    mManager->timerCallback();
    EXPECT_TRUE(release.IsEmpty());
}

TEST_F(ProcessDataManagerTest, FlushEmptiesEveryQueueOfTheSlot)
{
    SetUpManager();
    auto& arena = Inside(*mManager).GetArena();
    const std::uint32_t slot = 3;
    // Puts one item into each kind of queue the slot has. The data blocks come from the heap,
    // since flushing has to dispose of them too.
    arena.mMessageInputQueue[slot].Push(HeapPacket(1, 4));
    arena.mMessageReleaseQueue[slot].Push(HeapPacket(1, 4));
    arena.mParamInputQueue[slot].Push(ParameterPacket{1, 0, 0.0f});
    arena.mDeferredParamQueue[slot].Push(ParameterPacket{1, 0, 0.0f});
    arena.mMidiInputQueue[slot].Push(Veloran::Processor::MidiEvent{0x90, 60, 100, 0, 0, 3, 0});
    arena.mHeldMidiQueue[slot].Push(Veloran::Processor::MidiEvent{0x90, 61, 100, 0, 0, 3, 0});
    OutputMessage message;
    message.mFromPool = 1;
    message.mSize = 4;
    message.mData = arena.mMessageOutputQueue[slot].mPool.Lend(4);
    arena.mMessageOutputQueue[slot].mRing.Push(message);
    arena.mParamOutputQueue[slot].Push(OutputParamValue{});

    mManager->FlushSlotQueues(slot, false);
    EXPECT_TRUE(arena.mMessageInputQueue[slot].IsEmpty());
    EXPECT_TRUE(arena.mMessageReleaseQueue[slot].IsEmpty());
    EXPECT_TRUE(arena.mParamInputQueue[slot].IsEmpty());
    EXPECT_TRUE(arena.mDeferredParamQueue[slot].IsEmpty());
    EXPECT_TRUE(arena.mMessageOutputQueue[slot].mRing.IsEmpty());
    EXPECT_TRUE(arena.mParamOutputQueue[slot].IsEmpty());
    // The flush also returned the pool block of the discarded message: the read position moved
    // from 0 to 4. Emptying the ring alone would leave the pool blocked by a block nobody can
    // release.
    EXPECT_EQ(Inside(arena.mMessageOutputQueue[slot].mPool).GetReadPosition(), 4u);
    EXPECT_FALSE(arena.mMidiInputQueue[slot].IsEmpty()) << "MIDI stays without the flag";
    // With the flag set, waiting and held MIDI events go too.
    mManager->FlushSlotQueues(slot, true);
    EXPECT_TRUE(arena.mMidiInputQueue[slot].IsEmpty());
    EXPECT_TRUE(arena.mHeldMidiQueue[slot].IsEmpty());
}

TEST_F(ProcessDataManagerTest, FlushTakesTheSlotsProcessingLock)
{
    SetUpManager();
    auto& arena = Inside(*mManager).GetArena();
    auto& locks = mPlugins.GetSlotLocks(1);
    arena.mParamInputQueue[1].Push(ParameterPacket{1, 0, 0.0f});
    locks.mProcessLock.store(1); // a block runs
    // While another holder has the lock word, the call gives up after its limit, returns false and
    // leaves the queues alone. The caller must check the result.
    EXPECT_FALSE(mManager->FlushSlotQueues(1, true, mPlugins, 20));
    EXPECT_EQ(arena.mParamInputQueue[1].GetCount(), 1u) << "nothing flushed while the block runs";
    // The failed call has taken back its request for the lock, so the audio side is not kept
    // waiting for a flush that will not come.
    EXPECT_EQ(locks.mProcessRequest.load(), 0);
    locks.mProcessLock.store(0);
    EXPECT_TRUE(mManager->FlushSlotQueues(1, true, mPlugins, 20));
    EXPECT_TRUE(arena.mParamInputQueue[1].IsEmpty());
    // After a successful flush the lock word is 0 again, so blocks can run.
    EXPECT_EQ(locks.mProcessLock.load(), 0u);
    // Slot 3 lends part 0's engine: part 0's lock word guards it.
    arena.mParamInputQueue[3].Push(ParameterPacket{1, 0, 0.0f});
    mPlugins.GetSlotLocks(0).mProcessLock.store(1);
    EXPECT_FALSE(mManager->FlushSlotQueues(3, true, mPlugins, 5));
    mPlugins.GetSlotLocks(0).mProcessLock.store(0);
    EXPECT_TRUE(mManager->FlushSlotQueues(3, true, mPlugins, 5));
    EXPECT_TRUE(arena.mParamInputQueue[3].IsEmpty());
    // Slot 4 does not exist, so the call is refused even though no lock is held.
    EXPECT_FALSE(mManager->FlushSlotQueues(4, true, mPlugins, 5));
}

// The audio side locks the slot per block as the mixer does; the message
// thread queues notes and flushes under the same lock word.
TEST_F(ProcessDataManagerTest, FlushAndBlocksRunOnTwoThreads)
{
    SetUpManager();
    auto& lock = mPlugins.GetSlotLocks(0).mProcessLock;
    std::atomic<bool> stop{false};
    std::atomic<long> seen{0};
    std::thread audio([&] {
        // The thread uses its own host data, record and hold state, because those of the fixture
        // belong to the test's main thread.
        HostBlock host;
        EngineProcessData record;
        MidiHoldState state = kMidiHoldNormal;
        while (!stop.load())
        {
            // Has to be set again on every attempt: a failed exchange writes the value it found,
            // 1, into it. The next attempt would then compare with 1 and succeed while the other
            // side still holds the lock.
            std::uint32_t expected = 0;
            if (!lock.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            {
                std::this_thread::yield();
                continue;
            }
            mManager->SetUpVeloranProcessData(host.mData, record, 0, mPlugins, nullptr, true);
            mManager->SetUpMidi(0, host.mData, record, &state);
            seen.fetch_add(record.mMidiEventCount);
            mManager->TearDownVeloranProcessData(0, record, host.mData, mPlugins, true);
            // The release store pairs with the acquire above, so whoever locks next sees
            // everything this block wrote to the queues.
            lock.store(0, std::memory_order_release);
        }
    });
    auto& ring = Inside(*mManager).GetArena().mMidiInputQueue[0];
    for (int i = 0; i < 300; ++i)
    {
        // The result is ignored on purpose of the count below: a note refused by a full ring is
        // just one the blocks do not see. The remainder keeps the note number within 0 to 127.
        ring.Push(Veloran::Processor::MidiEvent{0x90, static_cast<std::uint8_t>(i % 128), 1, 0, 0, 3, 0});
        if (i % 10 == 0)
            mManager->FlushSlotQueues(0, true, mPlugins, 1000);
        mManager->timerCallback();
    }
    stop.store(true);
    audio.join();
    // The audio thread has ended, so this form without locking can be used.
    mManager->FlushSlotQueues(0, true);
    // A note is either seen by a block, flushed or refused, and none may be seen twice. How many
    // fall into each group depends on timing, so only the upper bound is fixed.
    EXPECT_LE(seen.load(), 300);
}

// Blocks report values and notifications while the timer drains them.
TEST_F(ProcessDataManagerTest, TimerAndBlocksRunOnTwoThreads)
{
    mInstrument.Add("level", 1);
    mInstrument.Add("data", 2, true);
    SetUpManager();
    constexpr int kBlocks = 2000;
    std::thread audio([&] {
        HostBlock host;
        EngineProcessData record;
        ParameterPacket values[3] = {{1, 0, 0.1f}, {1, 1, 0.2f}, {1, 2, 0.3f}};
        std::uint8_t bytes[300];
        // The first message fits the pool, while 9000 bytes exceed its limit of 8192 and take the
        // heap. Both ways are used in each block.
        DataPacket messages[2] = {{2, 0, sizeof bytes, bytes}, {2, 0, 9000, nullptr}};
        std::vector<std::uint8_t> large(9000, 1);
        messages[1].mData = large.data();
        for (int block = 0; block < kBlocks; ++block)
        {
            // The next block overwrites these bytes, possibly before the timer has delivered them,
            // so tear down has to copy them. A message delivered with mixed bytes would mean that
            // it did not.
            std::memset(bytes, block & 0xFF, sizeof bytes);
            mManager->SetUpVeloranProcessData(host.mData, record, 0, mPlugins, nullptr, true);
            record.mOutputParameters = values;
            record.mOutputParameterCount = 3;
            record.mOutputMessages = messages;
            record.mOutputMessageCount = 2;
            mManager->TearDownVeloranProcessData(0, record, host.mData, mPlugins, true);
            if (block % 64 == 0)
                std::this_thread::yield();
        }
    });
    std::size_t delivered = 0;
    for (int tick = 0; tick < 400; ++tick)
    {
        mManager->timerCallback();
        delivered = mController.mEdits.size();
        std::this_thread::yield();
    }
    audio.join();
    // The thread has ended and queues nothing more, so these ticks only deliver what is left.
    mManager->timerCallback();
    mManager->timerCallback();
    // Each block reports 3 values and 2 messages, so 2000 blocks make 10000 items. Every item has
    // to be either delivered or counted as dropped.
    const std::size_t total = mController.mEdits.size() + mManager->GetDroppedCount(0);
    EXPECT_EQ(total, static_cast<std::size_t>(kBlocks) * 5);
    EXPECT_GE(mController.mEdits.size(), delivered);
    for (const Edit& edit : mController.mEdits)
    {
        if (!edit.mIsFloat && edit.mBytes.size() == 300)
        {
            EXPECT_EQ(edit.mBytes.front(), edit.mBytes.back());
        }
    }
}

// ---------------------------------------------------------------------------
// Feedback streams

TEST_F(ProcessDataManagerTest, FeedbackStreamsAreSizedAndFilled)
{
    SetUpManager();
    // At a rate of 1000 the ring holds 200 samples. Its capacity reads 201, one more than it can
    // hold.
    mManager->ResizeFeedbackStreams(0, 2, 1000.0f);
    ASSERT_EQ(mManager->GetFeedbackStreamCount(0), 2u);
    ASSERT_NE(mManager->GetFeedbackStream(0, 1), nullptr);
    EXPECT_EQ(mManager->GetFeedbackStream(0, 2), nullptr);
    EXPECT_EQ(Veloran::Inside(*mManager->GetFeedbackStream(0, 1)->mRing).GetCapacity(), 201u);

    std::vector<float> first(Veloran::Processor::kFeedbackStreamSamples, 0.25f);
    std::vector<float> second(Veloran::Processor::kFeedbackStreamSamples, -0.5f);
    float* buffers[2] = {first.data(), second.data()};
    std::uint32_t streamCount = 2;
    mEngine = [&](EngineProcessData& record) {
        record.mFeedbackStreams = buffers;
        record.mFeedbackStreamCount = streamCount;
    };
    // Five blocks write 5 * 64 = 320 samples, so 120 find no room, and reading 400 returns just
    // 200.
    for (int block = 0; block < 5; ++block)
        ASSERT_TRUE(RunBlock(0));
    // 5 blocks of 64 samples into a ring that holds 200.
    float out[400] = {};
    EXPECT_EQ(mManager->GetFeedbackStream(0, 0)->mRing->Pop(out, 400), 200u);
    EXPECT_FLOAT_EQ(out[199], 0.25f);
    EXPECT_EQ(mManager->GetFeedbackStream(0, 1)->mRing->Pop(out, 400), 200u);
    EXPECT_FLOAT_EQ(out[0], -0.5f);

    // An engine with more streams than the list writes none.
    streamCount = 2;
    // The list now has one stream while the engine still reports two. Tear down then writes
    // nothing, not even to the stream that exists.
    mManager->ResizeFeedbackStreams(0, 1, 1000.0f);
    ASSERT_TRUE(RunBlock(0));
    EXPECT_EQ(Veloran::Inside(*mManager->GetFeedbackStream(0, 0)->mRing).GetAvailable(), 0u);
}

TEST_F(ProcessDataManagerTest, TheEditorReadsAFeedbackStreamByItsId)
{
    SetUpManager();
    mManager->ResizeFeedbackStreams(0, 2, 1000.0f);
    std::vector<float> first(Veloran::Processor::kFeedbackStreamSamples, 0.25f);
    std::vector<float> second(Veloran::Processor::kFeedbackStreamSamples, -0.5f);
    float* buffers[2] = {first.data(), second.data()};
    mEngine = [&](EngineProcessData& record) {
        record.mFeedbackStreams = buffers;
        record.mFeedbackStreamCount = 2;
    };
    ASSERT_TRUE(RunBlock(0));
    // Read through the interface rather than the manager's own methods, since that is the view a
    // reader of streams has.
    Veloran::JuceVeloranLib::DeclarativeUI::ISampleStreamSource& source = *mManager;
    float out[100] = {};
    std::size_t read = 0;
    float rate = 0.0f;
    ASSERT_TRUE(source.ReadStream(ProcessDataManager::FeedbackStreamId(0, 1), out, 100, read, rate));
    EXPECT_EQ(rate, 1000.0f);
    EXPECT_EQ(read, 64u);
    EXPECT_FLOAT_EQ(out[63], -0.5f);
    // An empty stream is still a success, with 0 samples read. False is kept for ids that name no
    // stream.
    ASSERT_TRUE(source.ReadStream(ProcessDataManager::FeedbackStreamId(0, 1), out, 100, read, rate));
    EXPECT_EQ(read, 0u) << "read once";
    // Ids that name no stream: a third stream, a slot without streams, past the slots.
    for (std::uint32_t id : {ProcessDataManager::FeedbackStreamId(0, 2), ProcessDataManager::FeedbackStreamId(1, 0),
                             ProcessDataManager::FeedbackStreamId(ProcessDataManager::kSlots, 0), 0xFFFFFFFFu})
        EXPECT_FALSE(source.ReadStream(id, out, 100, read, rate)) << id;
}

TEST_F(ProcessDataManagerTest, ResizingWhileBlocksRunIsSafe)
{
    SetUpManager();
    mManager->ResizeFeedbackStreams(1, 1, 48000.0f);
    std::vector<float> samples(Veloran::Processor::kFeedbackStreamSamples, 1.0f);
    float* buffers[1] = {samples.data()};
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        EngineProcessData record;
        HostBlock host;
        while (!stop.load())
        {
            mManager->SetUpVeloranProcessData(host.mData, record, 1, mPlugins, nullptr, true);
            record.mFeedbackStreams = buffers;
            record.mFeedbackStreamCount = 1;
            mManager->TearDownVeloranProcessData(1, record, host.mData, mPlugins, true);
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        // Switches between one and three streams and between two rates while blocks are being
        // written. Stream 0 exists at every size, so the read below has something to work on.
        mManager->ResizeFeedbackStreams(1, 1 + i % 3, i % 2 ? 44100.0f : 48000.0f);
        float out[64];
        if (FeedbackStream* stream = mManager->GetFeedbackStream(1, 0))
        {
            // The audio thread may be writing to the same stream, so the ring is used only while
            // the stream's lock is held.
            FeedbackStream::ScopedLock lock(*stream);
            stream->mRing->Pop(out, 64);
        }
    }
    stop.store(true);
    audio.join();
    // There is no value to compare: the test passes if both threads come to an end without a crash
    // or a deadlock.
    SUCCEED();
}

// ---------------------------------------------------------------------------
// The per-block path allocates nothing

TEST_F(ProcessDataManagerTest, PerBlockPathDoesNotAllocate)
{
    mInstrument.Add("level", 1);
    mInstrument.Add("data", 2, true);
    mController.mGeneralIds[{0, 0, kGeneralKeyboardNote1}] = 200;
    SetUpManager();
    mManager->ResizeFeedbackStreams(0, 1, 48000.0f);
    auto& arena = Inside(*mManager).GetArena();
    // With 20 values, 4 messages, a feedback stream and MIDI in both directions, one block goes
    // through all the paths that might allocate.
    std::vector<ParameterPacket> values(20, ParameterPacket{1, 0, 0.5f});
    std::uint8_t bytes[64] = {};
    std::vector<DataPacket> messages(4, DataPacket{2, 0, sizeof bytes, bytes});
    std::vector<float> samples(Veloran::Processor::kFeedbackStreamSamples, 0.1f);
    float* buffers[1] = {samples.data()};
    mEngine = [&](EngineProcessData& record) {
        record.mOutputParameters = values.data();
        record.mOutputParameterCount = static_cast<std::uint32_t>(values.size());
        record.mOutputMessages = messages.data();
        record.mOutputMessageCount = static_cast<std::uint32_t>(messages.size());
        record.mFeedbackStreams = buffers;
        record.mFeedbackStreamCount = 1;
        record.mOutputMidiEvents[0] = Veloran::Processor::MidiEvent{0x90, 64, 90, 0, 0, 3, 0};
        record.mOutputMidiEventCount = 1;
    };
    mHost.mInputEvents.mEvents = {NoteOn(0, 60, 0.5f), NoteOff(0, 60, 0.0f, 10)};
    // The host's list is a vector, and its growth would be counted as an allocation of the block.
    // Clearing it in the loop keeps the reserved memory.
    mHost.mOutputEvents.mEvents.reserve(64);
    for (int block = 0; block < 10; ++block)
    {
        arena.mMidiInputQueue[0].Push(Veloran::Processor::MidiEvent{0x90, 62, 80, 0, 0, 3, 0});
        mHost.mOutputEvents.mEvents.clear();
        // Counting starts after the queue and the host's list are prepared and stops before any
        // check or tick, so only RunBlock is measured.
        Veloran::Testing::ScopedAllocationCount count;
        const bool ran = RunBlock(0);
        EXPECT_EQ(count.Stop(), 0) << "block " << block;
        ASSERT_TRUE(ran);
        // Drains the queues between blocks so they do not fill up. It stays outside the count,
        // since the fake controller stores the edits in a growing list.
        mManager->timerCallback();
    }
}
} // namespace
