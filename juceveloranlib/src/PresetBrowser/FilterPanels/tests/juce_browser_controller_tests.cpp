// The panels under the real preset browser controller: it finds them by name
// in the built GUI, fills them from its database, and a click on a name
// reruns the preset search.

#include "FilterPanelsTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/ActiveFiltersComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"

using namespace FilterPanelsTest;
using JVL::EditableButton;
using JVL::SmartFilledComponent;
using Veloran::Inside;
using Names = std::vector<std::string>;

namespace
{
// The toolkit's message loop, where the controller's worker hands its results.
class ToolkitMessageThread : public JVL::IMessageThread
{
public:
    bool IsMessageThread() const override { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }
    bool Post(std::function<void()> work) override { return juce::MessageManager::callAsync(std::move(work)); }
};

class BrowserPanels : public JVL::Testing::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        mManager.mMessageThread = std::make_shared<ToolkitMessageThread>();
    }
    void TearDown() override
    {
        // The controller goes first: it holds the panels, not they it.
        ControllerTest::TearDown();
        editor.screen.Close();
        editor.root.ClearSmartChildren();
    }

    EditorWindow editor;
};

std::string Panel(const std::string& element, const std::string& title, int y)
{
    return "<" + element + " title=\"" + title + "\" x=\"10\" y=\"" + std::to_string(y) +
           "\" w=\"360\" h=\"40\" item-h=\"24\" elem-by-row=\"3\" padding=\"4\" item-bg-color=\"FF303030\"" + kFont +
           "/>";
}

std::vector<std::string> Shown(const JVL::SimpleFilledComponent& panel)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < Inside(panel).GetElementCount(); ++i)
        if (panel.GetElement(i)->isVisible())
            texts.push_back(panel.GetElement(i)->GetText());
    return texts;
}
} // namespace

TEST_F(BrowserPanels, AClickOnATypeFiltersTheResultsAndGreysWhatNoLongerMatches)
{
    Add({"Alpha Bass", "Pack A", true, "Bass", "Sub Bass", "Ann"});
    Add({"Beta Lead", "Pack B", true, "Lead", "Mono Lead", "Bob"});
    Add({"Gamma Pad", "Pack B", true, "Pad", "Warm Pad", "Ann"});
    ASSERT_TRUE(editor.Build(Panel("smartfilledcomponent", "List Types Filter", 10) +
                             Panel("smartfilledcomponent", "List Designers Filter", 60) +
                             Panel("activefilterscomponent", "Active Filters", 110) +
                             Panel("smartfilledcomponent", "List Packs Filter", 160)))
        << editor.Error();
    GuiBrowserView view(editor.builder);
    mController->setBrowserComponent(&view);
    mController->SetBrowserOpen(true);
    // The database changed since the controller started: it refreshes its panels. The wiring shows
    // only selected names until the filters' enabling is refreshed.
    mController->UpdateSmartFilledControllers(true);
    mController->RefreshFilterEnabling();
    auto& types = editor.Find<SmartFilledComponent>("List Types Filter");
    auto& packs = editor.Find<SmartFilledComponent>("List Packs Filter");
    ASSERT_EQ(Shown(types), (Names{"Bass", "Lead", "Pad"}));
    ASSERT_EQ(Shown(packs), (Names{"Pack A", "Pack B"}));
    EditableButton& lead = *types.GetElement(1);
    editor.screen.Click(lead, lead.getLocalBounds().getCentre());
    // The click posts the search; its results arrive as a message.
    ASSERT_TRUE(editor.WaitFor([this] { return !mController->IsPresetListPending(); }));
    EXPECT_EQ(mController->GetTypesFilter()->GetSelectedNames(), (Names{"Lead"}));
    EXPECT_EQ(ResultNames(), (Names{"Beta Lead"}));
    EXPECT_EQ(view.mRows, (Names{"Beta Lead"}));
    EXPECT_TRUE(lead.GetToggleState());
    // "Pack A" holds none of the remaining results: obscured, not clickable.
    EditableButton& packA = *packs.GetElement(0);
    EXPECT_EQ(packA.GetText(), "Pack A");
    EXPECT_FALSE(packA.isEnabled());
    EXPECT_EQ(packA.mTextColour.getAlpha(), 102);
    EXPECT_TRUE(packs.GetElement(1)->isEnabled());
    // A second click takes the filter back.
    editor.screen.Click(lead, lead.getLocalBounds().getCentre());
    ASSERT_TRUE(editor.WaitFor([this] { return !mController->IsPresetListPending(); }));
    EXPECT_TRUE(mController->GetTypesFilter()->GetSelectedNames().empty());
    EXPECT_EQ(ResultSet(), (std::set<std::string>{"Alpha Bass", "Beta Lead", "Gamma Pad"}));
}
