#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

using Veloran::WrapperLib::ProcessorDescriptor;
using Veloran::WrapperLib::ProcessorDescriptors;

namespace
{
void ExpectDefault(const ProcessorDescriptor& d)
{
    EXPECT_EQ(d.mType, "");
    EXPECT_EQ(d.mProcessorInstanceName, "");
    EXPECT_EQ(d.mProcessorId, -1);
    EXPECT_FALSE(d.mIsMain);
}

// Three processors as a description with a main synth and two effects gives them.
void Fill(ProcessorDescriptors& list)
{
    ASSERT_TRUE(list.AddDescriptor("engines\\x64\\DorerSynth.dll", "synth", true));
    ASSERT_TRUE(list.AddDescriptor("engines\\x64\\DorerFx.dll", "fx", false));
    ASSERT_TRUE(list.AddDescriptor("engines\\x64\\Fx.dll", "fx2", false));
}
} // namespace

TEST(ProcessorDescriptors, AddAssignsPositionAsId)
{
    ProcessorDescriptors list;
    Fill(list);
    const auto all = list.GetDescriptors();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(list.GetDescriptors().size(), 3u);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].mProcessorId, static_cast<int>(i));
    EXPECT_EQ(all[0], (ProcessorDescriptor{"engines\\x64\\DorerSynth.dll", "synth", 0, true}));
    EXPECT_EQ(all[2], (ProcessorDescriptor{"engines\\x64\\Fx.dll", "fx2", 2, false}));
}

TEST(ProcessorDescriptors, EmptyTextsAreRefusedAndLeaveListUnchanged)
{
    struct Case
    {
        const char* type;
        const char* name;
    };
    const Case cases[] = {{"lib.dll", ""}, {"", "synth"}, {"", ""}};
    ProcessorDescriptors list;
    ASSERT_TRUE(list.AddDescriptor("a.dll", "a", false));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + "|" + c.name);
        EXPECT_FALSE(list.AddDescriptor(c.type, c.name, true));
        EXPECT_EQ(list.AddUniqueDescriptor(c.type, c.name, true), ProcessorDescriptors::AddResult::kEmptyText);
        EXPECT_EQ(list.GetDescriptors().size(), 1u);
    }
    // The next descriptor still gets the next position.
    ASSERT_TRUE(list.AddDescriptor("b.dll", "b", false));
    EXPECT_EQ(list.GetDescriptorByName("b").mProcessorId, 1);
}

TEST(ProcessorDescriptors, AddDescriptorDoesNotRejectDuplicatesButAddUniqueDoes)
{
    ProcessorDescriptors list;
    EXPECT_TRUE(list.AddDescriptor("a.dll", "synth", false));
    EXPECT_TRUE(list.AddDescriptor("b.dll", "synth", true));
    EXPECT_EQ(list.GetDescriptors().size(), 2u);
    // The first of equal names wins.
    EXPECT_EQ(list.GetDescriptorByName("synth").mType, "a.dll");

    EXPECT_EQ(list.AddUniqueDescriptor("c.dll", "synth", false), ProcessorDescriptors::AddResult::kDuplicateName);
    EXPECT_EQ(list.AddUniqueDescriptor("c.dll", "other", false), ProcessorDescriptors::AddResult::kAdded);
    EXPECT_EQ(list.GetDescriptors().size(), 3u);
    const auto named = [&](const std::string& name) {
        const auto all = list.GetDescriptors();
        return std::any_of(all.begin(), all.end(), [&](const auto& d) { return d.mProcessorInstanceName == name; });
    };
    EXPECT_TRUE(named("other"));
    EXPECT_FALSE(named("Other"));
}

TEST(ProcessorDescriptors, GetDescriptorById)
{
    ProcessorDescriptors list;
    Fill(list);
    EXPECT_EQ(list.GetDescriptor(1).mProcessorInstanceName, "fx");
    for (int id : {-1, 3, 1000, -2147483647 - 1})
    {
        SCOPED_TRACE(id);
        ExpectDefault(list.GetDescriptor(id));
    }
}

TEST(ProcessorDescriptors, LookupsByNameAndLibraryPath)
{
    ProcessorDescriptors list;
    Fill(list);
    struct Case
    {
        const char* text;
        const char* byName;    // instance name found by GetDescriptorByName, "" for none
        const char* byLibPath; // instance name found by GetLibFullPath, "" for none
    };
    const Case cases[] = {
        {"synth", "synth", ""},
        {"fx", "fx", ""},
        {"FX", "", ""},
        // "Fx.dll" is the whole file name of the third, but the second contains it first.
        {"Fx.dll", "", "fx"},
        {"DorerSynth", "", "synth"},
        {"x64", "", "synth"},
        {"missing", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(list.GetDescriptorByName(c.text).mProcessorInstanceName, c.byName);
        EXPECT_EQ(list.GetLibFullPath(c.text).mProcessorInstanceName, c.byLibPath);
    }
    ExpectDefault(list.GetDescriptorByName("missing"));
    ExpectDefault(list.GetLibFullPath("missing"));
}

TEST(ProcessorDescriptors, MainDescriptorIsFirstMarkedMain)
{
    ProcessorDescriptors list;
    ExpectDefault(list.GetMainDescriptor());
    list.AddDescriptor("a.dll", "a", false);
    ExpectDefault(list.GetMainDescriptor());
    list.AddDescriptor("b.dll", "b", true);
    list.AddDescriptor("c.dll", "c", true);
    EXPECT_EQ(list.GetMainDescriptor().mProcessorInstanceName, "b");
}

TEST(ProcessorDescriptors, Dump)
{
    ProcessorDescriptors list;
    EXPECT_EQ(list.Dump(), "");
    list.AddDescriptor("lib\\A.dll", "first", true);
    list.AddDescriptor("lib\\B.dll", "second", false);
    EXPECT_EQ(list.Dump(), "ProcessorDescriptor idx0 Type:lib\\A.dll Name:first Id:0\n"
                           "ProcessorDescriptor idx1 Type:lib\\B.dll Name:second Id:1\n");
}

TEST(ProcessorDescriptors, LookupResultIsACopy)
{
    ProcessorDescriptors list;
    list.AddDescriptor("a.dll", "a", false);
    ProcessorDescriptor copy = list.GetDescriptorByName("a");
    for (int i = 0; i < 1000; ++i) // growth would move the elements
        list.AddDescriptor("x.dll", "x" + std::to_string(i), false);
    EXPECT_EQ(copy.mProcessorInstanceName, "a");
    copy.mType = "changed";
    EXPECT_EQ(list.GetDescriptor(0).mType, "a.dll");
}

TEST(ProcessorDescriptors, ConcurrentFillAndReadKeepIdsEqualToPositions)
{
    ProcessorDescriptors list;
    constexpr int kWriters = 4;
    constexpr int kPerWriter = 200;
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&list, w] {
            for (int i = 0; i < kPerWriter; ++i)
            {
                const std::string name = "p" + std::to_string(w) + "_" + std::to_string(i);
                list.AddUniqueDescriptor("lib" + std::to_string(w) + ".dll", name, false);
                list.AddUniqueDescriptor("lib" + std::to_string(w) + ".dll", "shared" + std::to_string(i), false);
            }
        });
    threads.emplace_back([&list] {
        for (int i = 0; i < 500; ++i)
        {
            (void)list.GetDescriptorByName("p0_0");
            (void)list.GetLibFullPath("lib3");
            (void)list.Dump();
        }
    });
    for (auto& t : threads)
        t.join();

    const auto all = list.GetDescriptors();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kWriters * kPerWriter + kPerWriter));
    std::set<std::string> names;
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_EQ(all[i].mProcessorId, static_cast<int>(i));
        EXPECT_TRUE(names.insert(all[i].mProcessorInstanceName).second) << all[i].mProcessorInstanceName;
    }
}

TEST(ProcessorDescriptors, SingletonIsOneProcessWideList)
{
    auto* list = CSingleton<ProcessorDescriptors>::GetInstance();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list, ProcessorDescriptors::GetInstance());
    const std::size_t before = list->GetDescriptors().size();
    ASSERT_TRUE(list->AddDescriptor("singleton.dll", "singleton-test", false));
    EXPECT_EQ(CSingleton<ProcessorDescriptors>::GetInstance()->GetDescriptorByName("singleton-test").mProcessorId,
              static_cast<int>(before));
}
