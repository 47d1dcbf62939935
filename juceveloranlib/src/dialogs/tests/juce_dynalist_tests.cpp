// The template list built from GUI XML: numbered clones of its template,
// each wired by the list's connections, grown and shrunk through its slots,
// in vertical and grid display.

#include "juceveloranlib/src/dialogs/DynaList.h"
#include "juceveloranlib/src/dialogs/tests/DialogsTestSupport.h"
#include "juceveloranlib/src/dialogs/tests/Inside.h"

using namespace DialogsTest;
using JVL::DynaList;
using Veloran::Inside;

namespace
{
// A row of 100 by 30 with a smaller label inside it. These sizes are the base of the positions and
// heights expected below.
const std::string kRow =
    R"(<label title="Row" x="0" y="0" w="100" h="30" bg-color="FF303034" text-color="FFE0E0E0">
         <label title="Knob" x="70" y="5" w="20" h="20" bg-color="FF28C897"/>
       </label>)";

struct TemplateListFixture : testing::Test
{
    // Replaces any GUI built before and points list at the new one. The assertions leave only this
    // function when they fail, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Build(const std::string& attributes, int width = 200)
    {
        // The connection is written with the template's own names, Knob and Row. The list has to
        // translate them for each clone, which the first test checks.
        gui = std::make_unique<DialogsGui>(
            generator, "",
            R"(<dynalist title="list" x="10" y="10" w=")" + std::to_string(width) + R"(" h="40" template-comp="Row" )" +
                attributes +
                "><signals><connect src=\"Knob\" signal=\"TextChanged\" dest=\"Row\" slot=\"SetText\"/></signals>" +
                kRow + "</dynalist>",
            360, 260);
        ASSERT_TRUE(gui->mOk) << gui->mBuilder.GetLastError();
        list = dynamic_cast<DynaList*>(gui->Find("list"));
        ASSERT_NE(list, nullptr);
    }
    // Looks the slot up by name and calls it with the given arguments. Their deduced types must
    // match the slot's signature exactly: 2 gives std::function<void(int)>, and any other stored
    // type makes any_cast throw.
    template <class... Args>
    void CallSlot(const std::string& name, Args... args)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(list->GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(Args...)>>(entry.mValue)(args...);
    }

    // Declared before gui so that it is destroyed after it, as the builder was given a reference
    // to it.
    MemoryGenerator generator;
    std::unique_ptr<DialogsGui> gui;
    DynaList* list = nullptr;
};
} // namespace

TEST_F(TemplateListFixture, InitialItemsAreNumberedClonesWiredEachToItself)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(initial-nb-elem="3" padding="10")"));
    ASSERT_EQ(Inside(*list).GetItems().size(), 3u);
    // The template stays a hidden child: it is there to be cloned, not shown.
    EXPECT_FALSE(Inside(*list).GetTemplate()->isVisible());
    // Names get the item's index in front, counted from 0, so the second item is 1Row and its knob
    // 1Knob.
    EXPECT_EQ(Inside(*list).GetItems()[1]->GetName(), "1Row");
    UI::SmartComponent* knob = Inside(*list).GetItems()[1]->FindChild("1Knob", true);
    ASSERT_NE(knob, nullptr);
    // Setting the knob's text fires TextChanged, which the connection carries to SetText of the
    // row with the same number.
    knob->SetText("Cutoff");
    EXPECT_EQ(Inside(*list).GetItems()[1]->GetText(), "Cutoff");
    EXPECT_EQ(Inside(*list).GetItems()[0]->GetText(), "") << "each item's knob reaches its own row";
    // Vertical: padding + (padding + 30) per item.
    EXPECT_EQ(list->getHeight(), 10 + 3 * 40);
}

TEST_F(TemplateListFixture, SlotsGrowAndShrinkTheList)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(padding="4")"));
    EXPECT_EQ(list->getHeight(), 4) << "an empty list is the scaled padding";
    CallSlot("EmplaceBack");
    CallSlot("EmplaceBack");
    EXPECT_EQ(Inside(*list).GetItems().size(), 2u);
    // Resizing to the present count neither adds nor removes an item.
    CallSlot("Resize", 2);
    EXPECT_EQ(Inside(*list).GetItems().size(), 2u);
    CallSlot("DeleteBack");
    EXPECT_EQ(Inside(*list).GetItems().size(), 1u);
    CallSlot("Resize", 0);
    EXPECT_TRUE(Inside(*list).GetItems().empty());
    EXPECT_EQ(list->getHeight(), 4);
    // Deleting from an empty list is allowed and changes nothing.
    CallSlot("DeleteBack");
    EXPECT_TRUE(Inside(*list).GetItems().empty());
    CallSlot("Resize", 100000000);
    EXPECT_TRUE(Inside(*list).GetItems().empty()) << "a count beyond the bound is refused";
    // A negative count has no check of its own here; the call just has to return before the list
    // is rebuilt.
    CallSlot("Resize", -1);
    // With no padding and no items the computed height would be 0, the case the next check is
    // about.
    ASSERT_NO_FATAL_FAILURE(Build(R"(padding="0")"));
    EXPECT_EQ(list->getHeight(), 1) << "one pixel: the list's drawables need a height to build";
    EXPECT_TRUE(Inside(*list).GetItems().empty());
}

TEST_F(TemplateListFixture, GridDisplayFillsRowsAndHiddenItemsTakeNoRoom)
{
    // Items are 100 wide with 10 between them, so x is 10, 120 and 230. The third ends at 330, the
    // width of the list, and the fourth starts a new row at y = 10 + 30 + 10 = 50.
    ASSERT_NO_FATAL_FAILURE(Build(R"(display="grid" padding="10" initial-nb-elem="4")", 330));
    const auto& items = Inside(*list).GetItems();
    EXPECT_EQ(items[0]->getX(), 10);
    EXPECT_EQ(items[1]->getX(), 120);
    EXPECT_EQ(items[2]->getX(), 230);
    EXPECT_EQ(items[3]->getX(), 10);
    EXPECT_EQ(items[3]->getY(), 50);
    // Two rows: 10 + 2 * 40 = 90.
    EXPECT_EQ(list->getHeight(), 90);
    // Whoever watches the list's size hears of the height a new row gives it.
    std::vector<int> heights;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(list->GetSignal("HeightChanged", entry));
    // The scoped connection is declared after heights and so is cut before that vector goes away.
    const boost::signals2::scoped_connection connection =
        boost::any_cast<UI::SignalType<UI::e_void_int>*>(entry.mValue)->connect([&heights](int height) {
            heights.push_back(height);
        });
    CallSlot("EmplaceBack");
    CallSlot("EmplaceBack");
    // Items five and six fill the second row, which leaves the height at 90 and emits nothing.
    EXPECT_TRUE(heights.empty()) << "the second row has room for them";
    CallSlot("EmplaceBack");
    // The seventh item opens a third row at 10 + 2 * 40 = 90, and the height becomes 10 + 3 * 40 =
    // 130, told once.
    EXPECT_EQ(items[6]->getY(), 90);
    EXPECT_EQ(heights, std::vector<int>{130});
}

TEST_F(TemplateListFixture, ErrorsNameTheList)
{
    // The last case needs initial-nb-elem="1": a connection is resolved when an item is cloned, so
    // the unknown source is reported under its numbered name, 0Nope.
    for (
        const auto& [xml, text] : std::vector<std::pair<std::string, std::string>>{
            {R"(<dynalist title="list" x="0" y="0" w="100" h="40" template-comp="Missing"/>)",
             "list: can't find template_comp 'Missing'. Must be a direct child of list."},
            {R"(<dynalist title="list" x="0" y="0" w="100" h="40"/>)",
             "Attribute (template-comp) required not defined"},
            {R"(<dynalist title="list" x="0" y="0" w="100" h="40" template-comp="Row" initial-nb-elem="1"><signals><connect src="Nope" signal="TextChanged" dest="Row" slot="SetText"/></signals>)" +
                 kRow + "</dynalist>",
             "list: can't find signal src 0Nope"}})
    {
        // Built directly, because the fixture's Build asserts success.
        DialogsGui bad(generator, "", xml);
        EXPECT_FALSE(bad.mOk);
        EXPECT_NE(bad.mBuilder.GetLastError().find(text), std::string::npos) << xml << "\n"
                                                                             << bad.mBuilder.GetLastError();
    }
}

TEST_F(TemplateListFixture, Picture)
{
    // Five items at this width make one full row of three and a second row of two.
    ASSERT_NO_FATAL_FAILURE(Build(R"(display="grid" padding="10" initial-nb-elem="5")", 330));
    // The knob's signal copies the text to its row, so the picture shows the effect of the
    // connection too.
    Inside(*list).GetItems()[0]->FindChild("0Knob", true)->SetText("A");
    EXPECT_TRUE(MatchesGolden(Snapshot(*gui->mRoot), "dynalist"));
}
