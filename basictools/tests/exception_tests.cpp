/*
 * Checks the text an exception reports, also after a copy and a throw, and the life of a singleton
 * made on first use. The singleton test counts constructions and destructions in static counters,
 * so it resets them first and destroys the instance last.
 */
#include "basictools/CException.h"
#include "basictools/CSingleton.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(CException, TextIsMessageThenLocationAndLine)
{
    Veloran::CException e("abc", "file", 7);
    EXPECT_STREQ(e.what(), "abc(file:7)");
    Veloran::CException copy = e;
    EXPECT_STREQ(copy.what(), "abc(file:7)");
    try
    {
        // Throwing an lvalue copies it once more, and the handler sees only the standard base
        // class, so this also covers the virtual what().
        throw e;
    }
    catch (const std::exception& caught)
    {
        EXPECT_STREQ(caught.what(), "abc(file:7)");
    }
}

namespace
{
struct Counted
{
    // May run on any of the sixteen threads, hence the atomic counters.
    Counted() { ++sConstructed; }
    ~Counted() { ++sDestroyed; }
    static inline std::atomic<int> sConstructed{0};
    static inline std::atomic<int> sDestroyed{0};
};
} // namespace

TEST(CSingleton, OneInstanceAcrossThreadsAndFreshAfterDestroy)
{
    Counted::sConstructed = 0;
    Counted::sDestroyed = 0;
    std::vector<std::thread> threads;
    // Sized before the threads start: each writes its own element and nothing reallocates, so no
    // lock is needed.
    std::vector<Counted*> seen(16);
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&seen, i] { seen[i] = CSingleton<Counted>::GetInstance(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(Counted::sConstructed.load(), 1);
    for (auto* p : seen)
        EXPECT_EQ(p, seen[0]);

    CSingleton<Counted>::DestroyInstance();
    EXPECT_EQ(Counted::sDestroyed.load(), 1);
    CSingleton<Counted>::DestroyInstance(); // a second destroy is a no-op
    EXPECT_EQ(Counted::sDestroyed.load(), 1);

    EXPECT_NE(CSingleton<Counted>::GetInstance(), nullptr);
    EXPECT_EQ(Counted::sConstructed.load(), 2);
    CSingleton<Counted>::DestroyInstance();
}
