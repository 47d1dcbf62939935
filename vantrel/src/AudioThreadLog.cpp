#include "vantrel/src/AudioThreadLog.h"

#include "basictools/Log.h"

void AudioThreadLog::Prime(const char* channel)
{
    CSingleton<CLog>::GetInstance()->IsEnabled(channel, kLogDebug);
}

void AudioThreadLog::Post(const char* channel, int level, const char* text, long long first, long long second,
                          int numbers)
{
    if (!CSingleton<CLog>::GetInstance()->IsEnabled(channel, level))
        return;
    const std::size_t write = mWrite.load(std::memory_order_relaxed);
    const std::size_t next = (write + 1) % kCapacity;
    if (next == mRead.load(std::memory_order_acquire))
    {
        mDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    mRecords[write] = {channel, level, text, {first, second}, numbers};
    mWrite.store(next, std::memory_order_release);
    mPosted.fetch_add(1, std::memory_order_relaxed);
}

void AudioThreadLog::Drain()
{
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
        if (record.mCount >= 2)
            log->Log(record.mChannel, record.mLevel, record.mText, record.mNumbers[0], " ", record.mNumbers[1]);
        else if (record.mCount == 1)
            log->Log(record.mChannel, record.mLevel, record.mText, record.mNumbers[0]);
        else
            log->Log(record.mChannel, record.mLevel, record.mText);
    }
    mDraining.clear(std::memory_order_release);
}
