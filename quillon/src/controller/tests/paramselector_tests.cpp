// The parameter selector built from GUI XML by the plug-in's builder over the
// product's component: a click opens the pop-up of the destinations the
// mapping configuration allows, a choice maps the macro entry as one undo
// step, "-" clears it, and bad attributes are refused with the element's title.

#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "quillon/src/controller/tests/ComponentTestSupport.h"
#include "quillon/src/controller/tests/Inside.h"
#include "tests/picture/PictureTesting.h"
#include "wrapperlib/src/GUI/ParamSelector.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/UndoSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Veloran::Inside;

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using Veloran::WrapperLib::ParamMappingMgr;
using Veloran::WrapperLib::ParamSelector;
using Veloran::WrapperLib::PluginMessageLoop;

// Answers every menu at once with the item of the chosen text (0 when absent),
// and keeps the texts it was offered (sub-menu items as "Sub/Item").
class MenuAnswer
{
public:
    // Installs a runner that captures this object, so the answer must stay in scope for as long as
    // a menu may open. It saves the runner it replaces, and the destructor puts that one back; two
    // answers in one test therefore sit in separate blocks.
    explicit MenuAnswer(std::string choose) : mChoose(std::move(choose))
    {
        mSaved = Veloran::JuceVeloranLib::GetMenuRunner();
        Veloran::JuceVeloranLib::GetMenuRunner() = [this](juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                                          std::function<void(int)> done) {
            // 0 is JUCE's result for a menu closed without a choice, so a text that is not offered
            // acts like a dismissal.
            int chosen = 0;
            Walk(menu, "", chosen);
            // Called before the runner returns, so the outcome of a choice can be checked right
            // after Click.
            done(chosen);
        };
    }
    ~MenuAnswer() { Veloran::JuceVeloranLib::GetMenuRunner() = mSaved; }
    std::vector<std::string> mTexts;

private:
    // Goes through the menu depth first. For "Main/Level" it records "Main", enters that sub-menu
    // with the path "Main/", and finds "Level" there. chosen is shared by the whole walk, so an
    // item found in a sub-menu is still known at the top.
    void Walk(const juce::PopupMenu& menu, const std::string& path, int& chosen)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            const std::string text = path + item.text.toStdString();
            mTexts.push_back(text);
            // An item that opens a sub-menu is recorded but cannot be chosen itself.
            if (item.subMenu != nullptr)
                Walk(*item.subMenu, text + "/", chosen);
            else if (text == mChoose)
                chosen = item.itemID;
        }
    }
    std::string mChoose;
    Veloran::JuceVeloranLib::MenuRunner mSaved;
};

// Builds a small editor with a selector titled "Sel" and clicks it, usually while a MenuAnswer
// stands in for the user. Selector() needs a build that succeeded.
class ParamSelectorTest : public Veloran::Quillon::Testing::ComponentTest
{
protected:
    // Builds gui into a root of the editor's kind (or a plain one); the
    // builder's error text, empty on success.
    std::string Build(const std::string& gui, bool editorRoot = true)
    {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("paramselector_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        mGuiFile = folder / "gui.xml";
        std::ofstream(mGuiFile) << gui;
        std::string error;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            // The selector accepts only the editor's own kind of root; the plain one is there to
            // provoke its refusal.
            if (editorRoot)
                mRoot = std::make_unique<Veloran::WrapperLib::RidedViewComp>();
            else
                mRoot = std::make_unique<UI::ViewComp>();
            mRoot->setSize(300, 100);
            mBuilder = std::make_unique<Veloran::WrapperLib::RidedUIBuilder>(*mComponent, mRoot.get(), 0);
            if (!mBuilder->BuildUI(mGuiFile.string()))
                error = mBuilder->GetLastError();
        });
        return error;
    }
    void TearDown() override
    {
        PluginMessageLoop::GetInstance().RunLocked([this] {
            // The builder holds the root as a bare pointer and goes first; the children are
            // cleared before the root that carries them, and all of it before the component.
            mBuilder.reset();
            if (mRoot)
                mRoot->ClearSmartChildren();
            mRoot.reset();
        });
        ComponentTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(mGuiFile.parent_path(), ignored);
    }
    ParamSelector& Selector() { return dynamic_cast<ParamSelector&>(*mRoot->FindChild("Sel", true)); }
    ParamMappingMgr& Manager() { return *mComponent->GetParamMappingMgr(); }
    std::int32_t Id(const std::string& name) { return *Manager().FindParamId(name); }
    // Looks at entry 0 of macro 1 only, and gives -1 when it has no destination.
    std::int32_t Target()
    {
        std::int32_t target = -1;
        return Manager().FindMappingTarget(Id("Macro1"), target, 0) ? target : -1;
    }
    // The press alone is enough, since the selector opens its menu on mouse down. It takes the
    // message loop itself, so tests call it from outside RunLocked.
    void Click()
    {
        PluginMessageLoop::GetInstance().RunLocked(
            [this] { Selector().mouseDown(UI::SmartComponent::MakeSyntheticMouseEvent(&Selector())); });
    }

    static std::string Gui(const std::string& attributes)
    {
        return "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"100\"><param-selector x=\"0\" y=\"0\" w=\"200\" "
               "h=\"30\" title=\"Sel\" " +
               attributes + "/></components></rootnode>";
    }

    std::filesystem::path mGuiFile;
    std::unique_ptr<UI::ViewComp> mRoot;
    std::unique_ptr<Veloran::WrapperLib::RidedUIBuilder> mBuilder;
};
} // namespace

TEST_F(ParamSelectorTest, AChoiceMapsTheEntryAsOneUndoStepAndTheDashClearsIt)
{
    ASSERT_EQ(Build(Gui("param=\"Macro1\" mapping-index=\"0\" arrow-color=\"FFFFFFFF\"")), "");
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    // Taken after the build, so only the choice from the menu counts.
    const std::size_t before = undo->GetNbTransactions();
    {
        MenuAnswer answer("Main/Level");
        Click();
        // Slot 0 offers every part, the clearing dash and an assignment.
        for (const char* text : {"Main", "Part 1", "Part 2", "-", "Assign"})
            EXPECT_NE(std::find(answer.mTexts.begin(), answer.mTexts.end(), text), answer.mTexts.end()) << text;
    }
    EXPECT_EQ(Target(), Id("Level"));
    EXPECT_EQ(Selector().GetText(), "Level");
    // Mapping a destination may touch more than one value, yet the user must be able to take it
    // back in one step.
    EXPECT_EQ(undo->GetNbTransactions(), before + 1);
    {
        MenuAnswer answer("-");
        Click();
    }
    EXPECT_EQ(Target(), -1);
    EXPECT_NE(Selector().GetText(), "Level");
    EXPECT_FALSE(Selector().IsParamDefined()) << "no arrow without a destination";
}

TEST_F(ParamSelectorTest, SelectorsShowTheirEntriesDestinationsOnceTheEditorIsBuilt)
{
    // Raised before the build, so the selectors are created while the editor counts as unfinished.
    PluginMessageLoop::GetInstance().RunLocked([this] { mComponent->SetGuiBuilding(true); });
    ASSERT_EQ(Build("<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"100\">"
                    "<param-selector title=\"Sel\" param=\"Macro1\" mapping-index=\"1\" x=\"0\" y=\"0\" "
                    "w=\"200\" h=\"30\"/><param-selector title=\"Empty\" param=\"Macro2\" mapping-index=\"0\" "
                    "x=\"0\" y=\"40\" w=\"200\" h=\"30\"/></components></rootnode>"),
              "");
    std::int32_t second = -1;
    // Entry 1 of macro 1 must have a destination by default, or the text compared below would mean
    // nothing.
    ASSERT_TRUE(Manager().FindMappingTarget(Id("Macro1"), second, 1));
    PluginMessageLoop::GetInstance().RunLocked([this] {
        // Macro 2's first entry cleared while the editor is being built.
        Manager().SetMapping(Id("Macro2"), -1, 0);
        // Lowering the flag is what brings the selectors up to date. "Empty" has to show the
        // mapping as it stands now, cleared after its selector was created, and not the one it was
        // built with.
        mComponent->SetGuiBuilding(false);
    });
    EXPECT_EQ(Selector().GetText(), Manager().GetMappingDisplayName(second, false));
    EXPECT_TRUE(Selector().IsParamDefined());
    auto& empty = dynamic_cast<ParamSelector&>(*mRoot->FindChild("Empty", true));
    EXPECT_EQ(empty.GetText(), "");
    EXPECT_FALSE(empty.IsParamDefined());
}

TEST_F(ParamSelectorTest, WithoutThePopupAClickShowsNoMenu)
{
    ASSERT_EQ(Build(Gui("param=\"Macro1\" mapping-index=\"0\" show-popup=\"0\"")), "");
    // The answer would choose "Main/Level" if a menu came up, so an unchanged target and an empty
    // list of texts together show that none did.
    const std::int32_t before = Target();
    MenuAnswer answer("Main/Level");
    Click();
    EXPECT_TRUE(answer.mTexts.empty());
    EXPECT_EQ(Target(), before);
}

TEST_F(ParamSelectorTest, AWholeMacrosSelectorOpensThatMacroForEditingInsteadOfAMenu)
{
    // Without a mapping index the selector stands for the whole macro; the
    // shortcut holds even without the pop-up.
    ASSERT_EQ(Build(Gui("param=\"Macro2\" show-popup=\"0\"")), "");
    // Macro 1 is the one edited at first, index 0, so the 1 found after the click on macro 2's
    // selector comes from that click.
    ASSERT_EQ(Manager().GetSelectedMacroIndex(), 0);
    MenuAnswer answer("Main/Level");
    Click();
    EXPECT_TRUE(answer.mTexts.empty());
    EXPECT_EQ(Manager().GetSelectedMacroIndex(), 1);
}

TEST_F(ParamSelectorTest, BadAttributesAreRefusedNamingTheElement)
{
    // Holds the attributes added to the element, the kind of root to build into, and a part of the
    // error text to look for.
    struct Case
    {
        std::string mAttributes;
        bool mEditorRoot;
        std::string mExpected;
    };
    const Case cases[] = {
        {"", true, "Attribute (param) required not defined"},
        {"param=\" \"", true, "Sel: Attribute (param) names no parameter"},
        {"param=\"Macro1\"", false, "[ParamSelector] RootComponent should be a RidedViewComp"},
        // The readers' own texts, right after the builder's " : ".
        {"param=\"Macro1\" mapping-index=\"1e12\"", true, " : Unknown character in expression 1e12("},
        {"param=\"Macro1\" indirection=\"3000000000\"", true,
         " : attribute indirection too big: 3000000000 (max 2147483647)("},
        {"param=\"Macro1\" show-popup=\"yes\"", true, " : Unknown character in expression yes("},
    };
    // The first two cases differ: no param attribute at all, and one that holds just a blank. Of
    // the numbers, 1e12 fails because the reader knows no exponent, and 3000000000 is readable but
    // above the largest signed 32-bit value, 2147483647.
    for (const Case& c : cases)
    {
        const std::string error = Build(Gui(c.mAttributes), c.mEditorRoot);
        EXPECT_NE(error.find(c.mExpected), std::string::npos) << c.mAttributes << ": " << error;
        // Takes the tree down between cases in the same order as TearDown, so that a refused build
        // leaves nothing for the next one.
        PluginMessageLoop::GetInstance().RunLocked([this] {
            mBuilder.reset();
            if (mRoot)
                mRoot->ClearSmartChildren();
            mRoot.reset();
        });
    }
}

TEST_F(ParamSelectorTest, TheArrowSitsAtTheRightOnlyWithAnOpaqueColour)
{
    ASSERT_EQ(Build(Gui("param=\"Macro1\" mapping-index=\"0\"")), "");
    PluginMessageLoop::GetInstance().RunLocked([this] {
        Selector().UpdateChildrenBounds();
        // Without an arrow-color attribute the path stays empty, even though the entry has a
        // destination.
        EXPECT_TRUE(Inside(Selector()).GetArrowPath().isEmpty());
    });
    ASSERT_EQ(Build(Gui("param=\"Macro1\" mapping-index=\"0\" arrow-color=\"FFFFFFFF\"")), "");
    PluginMessageLoop::GetInstance().RunLocked([this] {
        // The size is set outright because the numbers below hold for 200 by 30 only.
        Selector().setSize(200, 30);
        Selector().UpdateChildrenBounds();
        // w 200: d = -2, e = 8, x = 190, y = 13, tip at y + 5.
        const juce::Rectangle<float> arrow = Inside(Selector()).GetArrowPath().getBounds();
        // The arrow reaches 8 to either side of x 190, from 182 to 198, which leaves 2 free at the
        // right edge of 200. It is 5 high, from y 13 to the tip at 18.
        EXPECT_EQ(arrow, juce::Rectangle<float>(182.0f, 13.0f, 16.0f, 5.0f));
    });
}

TEST_F(ParamSelectorTest, PictureOfAChosenDestinationWithItsArrow)
{
    // Comes before the build because the element names a font file, and the picture depends on the
    // glyphs drawn with it.
    CopyBundleFonts();
    ASSERT_EQ(Build(Gui("param=\"Macro1\" mapping-index=\"0\" arrow-color=\"FFE8ECF1\" font=\"Inter-Regular.ttf\" "
                        "fontsize=\"14\" text-color=\"FFE8ECF1\" bg-color=\"FF262C34\" text-justify=\"l\"")),
              "");
    {
        // A chosen destination gives the picture a known text, whatever the default mapping is.
        MenuAnswer answer("Main/Cutoff");
        Click();
    }
    juce::Image picture;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(Selector().GetText(), "Cutoff");
        // Drawn while the message loop is held, as it reads a live component; the image is
        // compared afterwards without it.
        picture = PictureTesting::Snapshot(Selector());
    });
    EXPECT_TRUE(PictureTesting::MatchesGolden(picture, "param_selector", {VELORAN_GOLDEN_DIR, PICTURE_OUTPUT_DIR}));
}

TEST_F(ParamSelectorTest, AssignEditsTheShownPartThroughThePresetManager)
{
    ASSERT_EQ(Build(Gui("param=\"Macro1\" mapping-index=\"0\"")), "");
    Veloran::WrapperLib::PresetManager* presets = mComponent->GetPresetManager();
    ASSERT_NE(presets, nullptr);
    // Puts the preset manager on a part other than the shown one, so that the 0 expected below can
    // only come from choosing "Assign".
    PluginMessageLoop::GetInstance().RunLocked([&] { presets->SetCurrentSlot(2); });
    {
        MenuAnswer answer("Assign");
        Click();
    }
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(presets->GetCurrentSlot(), 0) << "the preset manager edits the shown part";
        EXPECT_EQ(Manager().GetEditedSlot(), 0);
        EXPECT_TRUE(Manager().IsMappingInProgress());
        // Ends the assignment that the choice started, so it does not outlast the test's checks.
        Manager().SetMapAssignMode(false);
    });
}
