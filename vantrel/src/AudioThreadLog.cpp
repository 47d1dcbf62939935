/*
 * Carries log records from one posting thread to a draining one through a ring indexed by mWrite
 * and mRead. Posting fills a slot before publishing mWrite, and draining copies the slot out
 * before advancing mRead, so neither side touches a slot the other is using. Text is formatted
 * only while draining.
 */
#include "vantrel/src/AudioThreadLog.h"

#include "basictools/Log.h"

#include <locale>
#include <sstream>

void AudioThreadLog::Prime(const char* channel)
{
    CSingleton<CLog>::GetInstance()->IsEnabled(channel, kLogDebug);
}

void AudioThreadLog::PostPieces(const char* channel, int level, const Piece* pieces, std::size_t count)
{
    if (!CSingleton<CLog>::GetInstance()->IsEnabled(channel, level))
        return;
    const std::size_t write = mWrite.load(std::memory_order_relaxed);
    const std::size_t next = (write + 1) % kCapacity;
    // One slot stays free, so that equal indices always mean empty: 256 slots hold at most 255
    // records.
    if (next == mRead.load(std::memory_order_acquire))
    {
        mDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    Record& record = mRecords[write];
    record.mChannel = channel;
    record.mLevel = level;
    record.mCount = count;
    for (std::size_t i = 0; i < count; ++i)
        record.mPieces[i] = pieces[i];
    // Pairs with the acquire load in Drain, which then sees the whole record.
    mWrite.store(next, std::memory_order_release);
    mPosted.fetch_add(1, std::memory_order_relaxed);
}

void AudioThreadLog::Drain()
{
    // Keeps a single reader moving mRead; a second caller returns without waiting.
    if (mDraining.test_and_set(std::memory_order_acquire))
        return;
    CLog* log = CSingleton<CLog>::GetInstance();
    for (;;)
    {
        const std::size_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
            break;
        const Record record = mRecords[read];
        mRead.store((read + 1) % kCapacity, std::memory_order_release);
        // Written as the logger writes the same pieces given to it directly.
        std::ostringstream line;
        line.imbue(std::locale::classic());
        for (std::size_t i = 0; i < record.mCount; ++i)
        {
            const Piece& piece = record.mPieces[i];
            if (piece.mKind == Piece::Kind::Integer)
                line << piece.mInteger;
            else if (piece.mKind == Piece::Kind::Real)
                line << piece.mReal;
            else if (piece.mText != nullptr)
                line << piece.mText;
        }
        log->Log(record.mChannel, record.mLevel, line.str());
    }
    mDraining.clear(std::memory_order_release);
}
