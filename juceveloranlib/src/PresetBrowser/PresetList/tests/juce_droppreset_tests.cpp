// The preset drop target built from GUI XML by the real builder: which drags
// it takes, the signals of a drag and a drop, its tint and the hint fade,
// and what a bad slot gives.

#include "juceveloranlib/src/PresetBrowser/PresetList/DropPresetComponent.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetListFactory.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/tests/Inside.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using namespace ButtonsTest;
using JVL::DropPresetComponent;
using Veloran::Inside;

// A source of dragged presets: the paths it holds are what is dragged.
class FakeDragSource : public juce::Component, public JVL::IPresetDragSource
{
public:
    // A path is given only when exactly one preset is held. With none or several it is empty, as a
    // drag of two has no single path to load.
    std::string GetDraggedPresetPath() override { return mPaths.size() == 1 ? mPaths.front() : std::string(); }
    std::vector<JVL::PresetData> GetDraggedPresetsData() override { return {}; }
    std::int32_t GetNbDraggedPresets() override { return static_cast<std::int32_t>(mPaths.size()); }
    std::vector<std::string> mPaths;
};

// Fixture for one drop target. Build writes the GUI to a scratch file and lets the builder make
// the component under mView. The tests then call the drag callbacks themselves, with Details in
// place of a real mouse drag, and read what RecordSignals gathered. RecordSignals must follow each
// Build, because its connections belong to the component that build made.
class DropPreset : public testing::Test
{
protected:
    // The screen closes while the view still has its children, and the children go before the
    // builder that made them.
    void TearDown() override
    {
        mScreen.Close();
        mView.ClearSmartChildren();
        mBuilder.reset();
    }
    bool Build(const std::string& attributes, const std::string& around = {})
    {
        // Counted over all tests of the process. With the process id it gives each build its own
        // file name, also when several test processes run at once.
        static int builds = 0;
        // Each build has a builder of its own: a builder keeps the names it built.
        mScreen.Close();
        mView.ClearSmartChildren();
        mBuilder = std::make_unique<MemoryBuilder>(&mView, mGenerator, nullptr);
        mBuilder->AddWidgetFactoryRows(JVL::GetPresetListFactoryRows());
        // The extra attributes are pasted behind the fixed ones, so a test may not pass title, x,
        // y, w, h or bg-color again: a repeated attribute is not well-formed XML. The around
        // argument is an element name, used for both the opening and the closing tag.
        std::string area = "<droppresetcomponent title=\"" + mTitle +
                           R"(" x="10" y="10" w="100" h="40" bg-color="FF202020")" + attributes + "/>";
        if (!around.empty())
            area = "<" + around + R"( title="Group" x="0" y="0" w="200" h="80">)" + area + "</" + around + ">";
        const std::string path =
            ScratchFile("droppreset_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml",
                        "<rootnode>" + mHead + R"(<components x="0" y="0" w="200" h="80">)" + area +
                            "</components><actions></actions></rootnode>");
        // On failure nothing is shown, but mBuilder stays so that the caller can read
        // GetLastError.
        if (!mBuilder->BuildUI(path))
            return false;
        mScreen.Show(mView, 200, 80);
        return true;
    }
    // Needs a Build that succeeded. The cast is to a reference, so a component of another type
    // throws instead of giving null.
    DropPresetComponent& Drop() { return dynamic_cast<DropPresetComponent&>(*mBuilder->FindComponent(mTitle)); }
    // Points at mSource itself, so paths set before the callback are the ones the component sees.
    // The description is empty: the source component tells what is dragged.
    juce::DragAndDropTarget::SourceDetails Details(juce::Point<int> at = {20, 20})
    {
        return juce::DragAndDropTarget::SourceDetails({}, &mSource, at);
    }
    // Starts new counters for the component just built. The loads are only appended to mLoads,
    // which is not emptied here, so over several builds it holds the drops of them all.
    void RecordSignals()
    {
        mEnter = std::make_shared<int>(0);
        mExit = std::make_shared<int>(0);
        UI::SignalSlotEntry entry;
        for (auto [name, count] :
             {std::pair<const char*, std::shared_ptr<int>>{"DragEnter", mEnter}, {"DragExit", mExit}})
        {
            ASSERT_TRUE(Drop().GetSignal(name, entry)) << name;
            // The any_cast must name the exact signal type or it throws. The slot holds a copy of
            // the shared pointer, so its counter outlives a later RecordSignals that replaces the
            // member.
            boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue)->connect([c = count] { ++*c; });
        }
        ASSERT_TRUE(Drop().GetSignal("SlotToLoad", entry));
        boost::any_cast<boost::signals2::signal<void(const std::string&, int)>*>(entry.mValue)
            ->connect([this](const std::string& path, int slot) { mLoads.emplace_back(path, slot); });
        mOver = RecordInts(Drop(), "DragIsOver");
        mDragOnly = RecordInts(Drop(), "DragEnteredOnDragOnly");
    }

    // XML placed ahead of the components element, such as a constants block whose names the
    // attributes can use.
    std::string mHead;
    std::string mTitle = "Drop";
    FakeDragSource mSource;
    MemoryGenerator mGenerator;
    UI::ViewComp mView;
    std::unique_ptr<MemoryBuilder> mBuilder;
    Screen mScreen;
    std::shared_ptr<int> mEnter;
    std::shared_ptr<int> mExit;
    std::vector<std::pair<std::string, int>> mLoads;
    std::shared_ptr<std::vector<int>> mOver;
    std::shared_ptr<std::vector<int>> mDragOnly;
};

TEST_F(DropPreset, OnePresetDroppedIsAskedToLoadIntoTheSlotAndTheTintComesAndGoes)
{
    ASSERT_TRUE(Build(R"( slot="2" fg-color="10FFFFFF" fg_drag_color="80FF8000")")) << mBuilder->GetLastError();
    RecordSignals();
    mSource.mPaths = {"/presets/Lead"};
    ASSERT_TRUE(Drop().isInterestedInDragSource(Details()));
    Drop().itemDragEnter(Details());
    EXPECT_EQ(*mEnter, 1);
    EXPECT_EQ(*mOver, (std::vector<int>{1}));
    // This signal belongs to drag-only areas and stays silent on a normal one.
    EXPECT_TRUE(mDragOnly->empty());
    EXPECT_EQ(Inside(Drop()).GetCurrentColour(), juce::Colour(0x80FF8000u));
    Drop().itemDropped(Details());
    EXPECT_EQ(mLoads, (std::vector<std::pair<std::string, int>>{{"/presets/Lead", 2}}));
    // The drop alone brings the resting colour back; no itemDragExit is sent here.
    EXPECT_EQ(Inside(Drop()).GetCurrentColour(), juce::Colour(0x10FFFFFFu));
}

TEST_F(DropPreset, WhatIsDraggedDecidesWhetherTheAreaCares)
{
    struct Case
    {
        const char* mWhat;
        std::string mAttributes;
        std::vector<std::string> mPaths;
        bool mInterested;
        int mEnters;
        std::vector<int> mDragOnly;
    };
    // The two drag-only rows carry the values "0" and "": it is the presence of the attribute that
    // counts, not its value.
    const Case cases[] = {
        {"two presets on a normal area", "", {"/a", "/b"}, false, 0, {}},
        {"no preset on a normal area", "", {}, false, 0, {}},
        {"two presets on a drag-only area", R"( drag_only="0")", {"/a", "/b"}, true, 1, {1}},
        {"one preset on a drag-only area", R"( drag_only="")", {"/a"}, true, 1, {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        ASSERT_TRUE(Build(c.mAttributes)) << mBuilder->GetLastError();
        RecordSignals();
        mSource.mPaths = c.mPaths;
        EXPECT_EQ(Drop().isInterestedInDragSource(Details()), c.mInterested);
        // JUCE would not send these callbacks to a target that showed no interest. They are sent
        // anyway, to check that the component refuses by itself.
        Drop().itemDragEnter(Details());
        Drop().itemDropped(Details());
        EXPECT_EQ(*mEnter, c.mEnters);
        EXPECT_EQ(*mDragOnly, c.mDragOnly);
        // A drag-only area never takes the drop.
        EXPECT_TRUE(mLoads.empty());
    }
    // Something that is not a preset source.
    ASSERT_TRUE(Build(""));
    juce::Component other;
    EXPECT_FALSE(Drop().isInterestedInDragSource(juce::DragAndDropTarget::SourceDetails({}, &other, {})));
}

TEST_F(DropPreset, ADisabledAreaIgnoresDragsDropsAndTheHint)
{
    ASSERT_TRUE(Build(R"( fg_drag_color="FFFF0000")"));
    RecordSignals();
    mSource.mPaths = {"/a"};
    // The slot takes 1 to disable the area and 0, further down, to enable it again.
    CallSlot<void(int)>(Drop(), "DisableDropPreset", 1);
    Drop().itemDragEnter(Details());
    Drop().itemDropped(Details());
    CallSlot<void()>(Drop(), "StartDraggingPreset");
    EXPECT_EQ(*mEnter, 0);
    EXPECT_TRUE(mLoads.empty());
    EXPECT_FALSE(Inside(Drop()).IsFading());
    CallSlot<void(int)>(Drop(), "DisableDropPreset", 0);
    Drop().itemDragEnter(Details());
    Drop().itemDragExit(Details());
    EXPECT_EQ(*mEnter, 1);
    EXPECT_EQ(*mExit, 1);
    // The full record since the build: the drag made while disabled left no entry.
    EXPECT_EQ(*mOver, (std::vector<int>{1, 0}));
}

TEST_F(DropPreset, TheHintFadesTheDragColourOutInTenStepsAndStops)
{
    ASSERT_TRUE(Build(R"( fg_drag_color="C8102030")"));
    CallSlot<void()>(Drop(), "StartDraggingPreset");
    ASSERT_TRUE(Inside(Drop()).IsFading());
    std::vector<int> alphas;
    // Stepped by hand: each step is what the timer does.
    while (Inside(Drop()).IsFading())
    {
        Drop().FadeStep();
        alphas.push_back(Inside(Drop()).GetCurrentColour().getAlpha());
        ASSERT_LE(alphas.size(), 12u);
    }
    // The alpha 0xC8 is 200, so the steps give 200, 180, 160 and so on down to 20 and 0. That is
    // eleven painted values, and a twelfth call ends the fade, hence the limit of 12 above.
    std::vector<int> expected;
    for (int step = 10; step >= 0; --step)
        expected.push_back(juce::roundToInt(200.0 / 255.0 * step * 0.1 * 255.0));
    // The step after the last ends the fade without painting.
    EXPECT_EQ(std::vector<int>(alphas.begin(), alphas.end() - 1), expected);
    EXPECT_EQ(Inside(Drop()).GetCurrentColour().getRed(), 0x10);
}

TEST_F(DropPreset, AnEnclosingDropGroupIsToldOnceOfTheDragAndItsEnd)
{
    ASSERT_TRUE(Build("", "dropcomponentmousegroup")) << mBuilder->GetLastError();
    auto& group = dynamic_cast<UI::DropComponentMouseGroup&>(*mBuilder->FindComponent("Group"));
    const auto over = RecordInts(group, "ItemDragIsOverGroup");
    mSource.mPaths = {"/a"};
    Drop().itemDragEnter(Details());
    // A second enter without an exit between must not signal the group again; the record at the
    // end holds a single 1.
    Drop().itemDragEnter(Details());
    EXPECT_TRUE(group.mDragOver);
    // Only a drag that left at the origin ends the group's.
    Drop().itemDragExit(Details({5, 5}));
    EXPECT_TRUE(group.mDragOver);
    Drop().itemDragExit(Details({0, 0}));
    EXPECT_FALSE(group.mDragOver);
    EXPECT_EQ(*over, (std::vector<int>{1, 0}));
}

TEST_F(DropPreset, ASlotThatIsNotANumberStopsTheBuild)
{
    // No digits, digits with a tail and an empty text: the whole value must read as a number.
    for (const char* slot : {"two", "2x", ""})
    {
        EXPECT_FALSE(Build(std::string(R"( slot=")") + slot + "\"")) << slot;
    }
    // The slot may also name a constant, here resolved to 3 before it is read as a number.
    mHead = R"(<constants><string name="VOICE_SLOT" value="3"/></constants>)";
    ASSERT_TRUE(Build(R"( slot="VOICE_SLOT")")) << mBuilder->GetLastError();
    EXPECT_EQ(Inside(Drop()).GetSlot(), 3);
}
} // namespace
