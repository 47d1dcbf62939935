/*
 * Names given to SetCategory become buttons that LayOut places, and clicks on them come back
 * through OnClick to the tutorial action. Headings, tutorial buttons and the main title are owned
 * here, whereas the builder, the action and the text box parts are plain pointers to objects owned
 * elsewhere. InitAfterAllGUILoaded has to run before layout and clicks do anything.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Tutorials/TutoTextStyles.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace DeclarativeUI
{
class UIBuilder;
}
class Button;
class TutorialAction;

// The list of tutorials by category ("tuto-list") under the action's list
// title, and the links to the step text box's counter and its Close, Next
// and Previous buttons, whose clicks it turns into calls of the tutorial
// action named "Tutorial". It takes the height its content needs.
class TutoListComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    TutoListComponent(const std::string& name, DeclarativeUI::UIBuilder* builder, const TutoTextStyles& styles);
    ~TutoListComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // Replaces the category's buttons with one per name, except for routing help, which keeps one
    // at most.
    void SetCategory(const std::string& category, const std::vector<std::string>& names);
    // Does nothing without an action or while a layout is already running.
    void LayOut();

    // This and the next three getters return null until InitAfterAllGUILoaded has found the parts.
    DeclarativeUI::SmartComponent* GetTextBox() const { return mTextBox; }
    DeclarativeUI::SmartComponent* GetNextButton() const { return mNext; }
    DeclarativeUI::SmartComponent* GetPreviousButton() const { return mPrevious; }
    DeclarativeUI::SmartComponent* GetStepsLabel() const { return mSteps; }
    const std::string& GetNextLabel() const { return mNextLabel; }

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // One heading and the buttons below it; the heading's component name identifies the category.
    struct Category
    {
        std::unique_ptr<DeclarativeUI::SmartComponent> mHeading;
        std::vector<std::unique_ptr<Button>> mButtons;
    };

    void HandleClick(DeclarativeUI::SmartComponent* component);
    void AddTutorialButton(Category& category, const std::string& name);
    void ClearButtons(Category& category);
    int TextHeight(const TutoTextStyleRecord& style, const std::string& text) const;

    // Shown from top to bottom in this order, which is the order in which categories were first
    // set.
    std::vector<Category> mCategories;
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    DeclarativeUI::SmartComponent* mTextBox = nullptr;
    // OnComponentDeleted resets this link and the next two to null, so test them before use.
    DeclarativeUI::SmartComponent* mNext = nullptr;
    DeclarativeUI::SmartComponent* mPrevious = nullptr;
    DeclarativeUI::SmartComponent* mClose = nullptr;
    DeclarativeUI::SmartComponent* mSteps = nullptr;
    std::unique_ptr<DeclarativeUI::SmartComponent> mMainTitle;
    std::string mNextLabel;
    TutorialAction* mAction = nullptr;
    TutoTextStyles mStyles;
    // True while LayOut runs, to stop it from entering itself.
    bool mLayingOut = false;
};
} // namespace Veloran::JuceVeloranLib
