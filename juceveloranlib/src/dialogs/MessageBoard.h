#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Veloran::JuceVeloranLib
{
// Where every subsystem of the plug-in leaves a message for the user
// (preset loading, errors, downloads): Post may be called from any thread;
// the reader, the editor's message manager, receives the messages on the
// message thread in the order they were posted. Messages posted while no
// reader is attached wait (the newest kMaxWaiting of them) until one is.
class MessageBoard : private juce::AsyncUpdater
{
public:
    struct Message
    {
        // Grows by one with every message posted: the order of Post calls.
        std::uint64_t mSequence = 0;
        std::string mText;
    };
    using Reader = std::function<void(const Message&)>;

    // Without a reader the newest kMaxWaiting messages wait; with one, at
    // most kMaxQueued (a message thread that does not run for a long time).
    static constexpr std::size_t kMaxWaiting = 256;
    static constexpr std::size_t kMaxQueued = 65536;

    MessageBoard() = default;
    ~MessageBoard() override;
    MessageBoard(const MessageBoard&) = delete;
    MessageBoard& operator=(const MessageBoard&) = delete;

    // The board of the process, for subsystems that know no editor.
    static MessageBoard& GetShared();

    // Any thread.
    void Post(std::string text);
    // Messages dropped because too many waited, since construction.
    std::uint64_t GetDroppedCount() const;

    // Message thread: the reader of the board (one; null detaches). The
    // waiting messages reach a new reader asynchronously, in order.
    void SetReader(Reader reader) { SetReader(std::move(reader), nullptr); }
    // The same for a reader that owner detaches with Detach: an owner that
    // has been replaced by another (a second editor) detaches nothing.
    void SetReader(Reader reader, const void* owner);
    void Detach(const void* owner);
    bool HasReader() const { return mHasReader.load(std::memory_order_acquire); }
    // Message thread: delivers the waiting messages now (tests, teardown).
    void Deliver();

private:
    void handleAsyncUpdate() override { Deliver(); }

    mutable std::mutex mMutex;
    std::deque<Message> mWaiting;
    std::uint64_t mNextSequence = 0;
    std::uint64_t mDropped = 0;
    std::atomic<bool> mHasReader{false};
    // Message thread only.
    Reader mReader;
    const void* mOwner = nullptr;
    bool mDelivering = false;
};
} // namespace Veloran::JuceVeloranLib
