#include "juceveloranlib/src/dialogs/MessageBoard.h"

#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
MessageBoard::~MessageBoard()
{
    cancelPendingUpdate();
}

MessageBoard& MessageBoard::GetShared()
{
    static MessageBoard board;
    return board;
}

void MessageBoard::Post(std::string text)
{
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mWaiting.push_back({mNextSequence++, std::move(text)});
        const std::size_t bound = HasReader() ? kMaxQueued : kMaxWaiting;
        while (mWaiting.size() > bound)
        {
            mWaiting.pop_front();
            ++mDropped;
        }
    }
    // Posts one message to the message thread however many calls come first.
    triggerAsyncUpdate();
}

std::uint64_t MessageBoard::GetDroppedCount() const
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return mDropped;
}

void MessageBoard::Detach(const void* owner)
{
    if (owner != nullptr && owner == mOwner)
        SetReader(nullptr, nullptr);
}

void MessageBoard::SetReader(Reader reader, const void* owner)
{
    mReader = std::move(reader);
    mOwner = mReader ? owner : nullptr;
    mHasReader.store(static_cast<bool>(mReader), std::memory_order_release);
    if (mReader)
        triggerAsyncUpdate();
}

void MessageBoard::Deliver()
{
    // A reader that posts while it reads gets those messages after the current ones.
    if (mDelivering || !mReader)
        return;
    mDelivering = true;
    std::vector<Message> batch;
    for (;;)
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            if (mWaiting.empty())
                break;
            batch.assign(std::make_move_iterator(mWaiting.begin()), std::make_move_iterator(mWaiting.end()));
            mWaiting.clear();
        }
        std::size_t read = 0;
        for (; read < batch.size() && mReader; ++read)
        {
            // A copy: the reader may detach itself while it reads.
            const Reader reader = mReader;
            reader(batch[read]);
        }
        if (read < batch.size())
        {
            // Detached on the way: the rest waits, still before anything posted since.
            const std::lock_guard<std::mutex> lock(mMutex);
            mWaiting.insert(mWaiting.begin(), std::make_move_iterator(batch.begin() + static_cast<long>(read)),
                            std::make_move_iterator(batch.end()));
            break;
        }
    }
    mDelivering = false;
}
} // namespace Veloran::JuceVeloranLib
