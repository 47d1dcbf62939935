/*
 * Builds a list of tutorial buttons grouped under headings and turns clicks on them, and on three
 * buttons of a separate text box, into calls on the tutorial action. SetCategory fills the groups,
 * LayOut stacks them and sets the component's height, and OnClick forwards to HandleClick with
 * exceptions caught. The action and the text box links come from InitAfterAllGUILoaded, so before
 * that call LayOut and clicks have no effect. The list registers itself as a listener on the
 * buttons it reacts to and has to take itself off again before it goes away.
 */
#include "juceveloranlib/src/Tutorials/TutoListComponent.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Tutorials/TutorialAction.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kRoutingHelp = "Routing Help";
constexpr const char* kUnknownHost = "Unknown Host";

const TutoTextStyleRecord& StyleOf(const TutoTextStyles& styles, TutoTextStyle kind)
{
    return styles[static_cast<std::size_t>(kind)];
}

// The style holds an unscaled size: 26 at a scale of 1.5 gives a font of 39 points.
void StyleLabel(UI::SmartComponent& label, const TutoTextStyleRecord& style, float scale)
{
    label.SetFont(style.mFont.withPointHeight(style.mFontSize * scale));
    label.SetTextColour(style.mTextColour);
}
} // namespace

TutoListComponent::TutoListComponent(const std::string& name, UI::UIBuilder* builder, const TutoTextStyles& styles)
    : SmartComponent(name), ISmartComponentListener(name), mBuilder(builder), mStyles(styles)
{}

// The Close, Next and Previous buttons are not owned here and can outlive the list, so they must
// not keep it as a listener. Links that were not found, or that OnComponentDeleted has cleared,
// are null and skipped.
TutoListComponent::~TutoListComponent()
{
    for (Category& category : mCategories)
        for (auto& button : category.mButtons)
            button->RemoveListener(this);
    for (UI::SmartComponent* button : {mNext, mPrevious, mClose})
        if (button != nullptr)
            button->RemoveListener(this);
}

std::unique_ptr<UI::SmartComponent> TutoListComponent::Create(const XmlTools::Node* node, const std::string& name,
                                                              UI::UIBuilderContext& context)
{
    // A generator that is not a UIBuilder makes the cast give null, which InitAfterAllGUILoaded
    // then handles like a missing action. The list indents its lines, so it asks for text-x as
    // well.
    return std::make_unique<TutoListComponent>(name, dynamic_cast<UI::UIBuilder*>(context.mControllerGenerator),
                                               ReadTutoTextStyles(node, context, true));
}

// A missing action is only logged and leaves the text box links null. Once the action exists, a
// missing text box or a missing part of it throws instead.
void TutoListComponent::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    mAction = mBuilder != nullptr ? dynamic_cast<TutorialAction*>(mBuilder->FindAction("Tutorial")) : nullptr;
    if (mAction == nullptr)
    {
        VLOG("gui", kLogWarning, "Tutorial not found");
        return;
    }
    mTextBox = mBuilder->FindComponent("tuto_TextBox");
    if (mTextBox == nullptr)
        VELORAN_THROW("tuto_TextBox in gui-tuto.xml not found .");
    const auto find = [this](const char* name, const char* message) {
        UI::SmartComponent* found = mTextBox->FindChild(name, true);
        if (found == nullptr)
            VELORAN_THROW(message);
        return found;
    };
    mSteps = find("tuto_TextBox_Steps", "tuto_TextBox_Steps in gui-tuto.xml not found .");
    mClose = find("tuto_TextBox_Close", "mTuto_TextBox_Close in gui-tuto.xml not found .");
    mClose->AddListener(this);
    mNext = find("tuto_TextBox_Next", "mTuto_TextBox_Next in gui-tuto.xml not found .");
    mNext->AddListener(this);
    mPrevious = find("tuto_TextBox_Prev", "mTuto_TextBox_Prev in gui-tuto.xml not found .");
    mPrevious->AddListener(this);
    // Taken at load time, so that GetNextLabel can still give this text after the button's own
    // text has been changed.
    mNextLabel = mNext->GetText();
}

// The list takes itself off each button first, because clear() destroys them.
void TutoListComponent::ClearButtons(Category& category)
{
    for (auto& button : category.mButtons)
        button->RemoveListener(this);
    category.mButtons.clear();
}

// The component name stays the raw tutorial name, since HandleClick sends that name to the action;
// only the visible text is the display name. The button has no bounds until the next LayOut.
void TutoListComponent::AddTutorialButton(Category& category, const std::string& name)
{
    auto button = std::make_unique<Button>(name, false);
    button->SetText(GetTutoDisplayName(name));
    button->AddListener(this);
    button->setVisible(true);
    // Both states share one background, so toggling the button does not change the colour behind
    // its text.
    button->mBackgroundColourActive = mBackgroundColour;
    button->mBackgroundColourInactive = mBackgroundColour;
    button->mUseStateBackgroundColours = true;
    button->ApplyStateColour(button->GetToggleState());
    button->mIgnoreAlphaHitTest = true;
    button->mJustification = juce::Justification::centredLeft;
    addAndMakeVisible(*button);
    category.mButtons.push_back(std::move(button));
}

// A known category keeps its place in the list and has its buttons replaced; a new one goes to the
// end. Nothing is positioned here, so a LayOut has to follow before the change shows properly.
void TutoListComponent::SetCategory(const std::string& category, const std::vector<std::string>& names)
{
    auto entry = std::find_if(mCategories.begin(), mCategories.end(),
                              [&](const Category& c) { return c.mHeading->GetName() == category; });
    if (entry != mCategories.end())
        ClearButtons(*entry);
    else
    {
        Category made;
        made.mHeading = std::make_unique<UI::SmartComponent>(category);
        mCategories.push_back(std::move(made));
        // push_back may move the vector's storage, so the iterator found above can no longer be
        // used and is taken anew.
        entry = mCategories.end() - 1;
    }
    // Without categories the heading still exists as the key for the search above, but it is not
    // shown.
    if (mAction != nullptr && mAction->HasCategories())
    {
        entry->mHeading->SetText(category);
        entry->mHeading->mJustification = juce::Justification::centredLeft;
        addAndMakeVisible(*entry->mHeading);
    }
    if (category != kRoutingHelp)
    {
        for (const std::string& name : names)
            AddTutorialButton(*entry, name);
        return;
    }
    // Routing help shows at most one tutorial. With the names "Unknown Host" and "HostA", the help
    // name "HostA" gives the button "HostA", while "HostB" or an empty help name falls back to
    // "Unknown Host". If neither is in the names, the category is removed.
    const std::string host = mAction != nullptr ? mAction->GetHelpTutoName() : std::string();
    const auto has = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    if (!host.empty() && has(host))
        AddTutorialButton(*entry, host);
    else if (has(kUnknownHost))
        AddTutorialButton(*entry, kUnknownHost);
    else
    {
        ClearButtons(*entry);
        mCategories.erase(entry);
    }
}

// Measures at scale 1 and scales the result: a list 300 wide at scale 1.5 is measured as 200 wide,
// and a text 20 high there takes 30. The cast drops the fraction.
int TutoListComponent::TextHeight(const TutoTextStyleRecord& style, const std::string& text) const
{
    const float scale = GetScaleFactor();
    const float width = static_cast<float>(getWidth()) / scale;
    const juce::Font font = style.mFont.withPointHeight(style.mFontSize);
    return static_cast<int>(TutoTextHeight(font, text, width, juce::Justification::centredLeft) * scale);
}

// Stacks the title, then each category's heading and buttons, with y as the running top edge. At
// scale 1 with all vertical gaps 8, a title 30 high puts the first heading at 38; a heading 20
// high puts the first button at 66, and two buttons 18 high bring y to 118. The closing gap of 16
// makes the height 134.
void TutoListComponent::LayOut()
{
    if (mAction == nullptr || mLayingOut)
        return;
    // Changing bounds can lead back here through UpdateChildrenBounds; the flag makes such a
    // nested call return at once.
    mLayingOut = true;
    const float scale = GetScaleFactor();
    const int width = getWidth();
    const TutoTextStyleRecord& main = StyleOf(mStyles, TutoTextStyle::kMainTitle);
    const TutoTextStyleRecord& header = StyleOf(mStyles, TutoTextStyle::kHeader);
    const TutoTextStyleRecord& body = StyleOf(mStyles, TutoTextStyle::kBody);

    // The title is made anew on every run, and the assignment destroys the previous one.
    mMainTitle = std::make_unique<UI::SmartComponent>(mAction->GetListTitle());
    mMainTitle->SetText(mAction->GetListTitle());
    StyleLabel(*mMainTitle, main, scale);
    mMainTitle->mJustification = juce::Justification::centredLeft;
    const int titleHeight = TextHeight(main, mAction->GetListTitle());
    mMainTitle->setBounds(static_cast<int>(std::floor(scale * main.mTextX)), 0, width, titleHeight);
    addAndMakeVisible(*mMainTitle);
    int y = titleHeight + static_cast<int>(std::floor(main.mTextY));

    const juce::Colour off = body.mTextColour;
    const juce::Colour dimmed = body.mTextColour.withAlpha(static_cast<std::uint8_t>(0xCC));
    for (Category& category : mCategories)
    {
        if (mAction->HasCategories())
        {
            StyleLabel(*category.mHeading, header, scale);
            const int height = TextHeight(header, category.mHeading->GetText());
            category.mHeading->setBounds(static_cast<int>(std::floor(scale * header.mTextX)), y, width, height);
            y += static_cast<int>(std::floor(body.mTextY)) + height;
        }
        for (auto& button : category.mButtons)
        {
            button->mStateTextColours = {off, dimmed, dimmed};
            button->mUseStateTextColours = true;
            button->ApplyStateColour(button->GetToggleState());
            StyleLabel(*button, body, scale);
            const int height = TextHeight(body, button->GetText());
            button->setBounds(static_cast<int>(std::floor(scale * body.mTextX)), y, width, height);
            y += height + static_cast<int>(std::floor(body.mTextY));
        }
        y += static_cast<int>(std::floor(2.0f * header.mTextY));
    }
    // An empty result still gets a height of 1, so the component never shrinks to nothing.
    SetHeight(y < 2 ? 1 : y);
    mLayingOut = false;
}

void TutoListComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    LayOut();
}

void TutoListComponent::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    if (mAction == nullptr || component == nullptr)
        return;
    // A failing step must not leave the click handler: the host would go down with it.
    try
    {
        HandleClick(component);
    }
    catch (const std::exception& error)
    {
        VLOG("gui", kLogError, "Tutorials - ", error.what());
    }
}

// The list's own buttons are tried first, then the three text box buttons. A null link cannot
// match, because OnClick has already turned away a null component.
void TutoListComponent::HandleClick(UI::SmartComponent* component)
{
    for (const Category& category : mCategories)
        for (const auto& button : category.mButtons)
            if (button.get() == component)
            {
                // The launch may rebuild the list: the name is copied first.
                const std::string name = button->GetName();
                // The launch may have changed the lists being walked, so the loops must be left
                // right after it.
                mAction->RequestTutoByName(name);
                return;
            }
    if (component == mClose)
        mAction->CloseTuto();
    else if (component == mNext)
        mAction->ShowStep(true);
    else if (component == mPrevious)
        mAction->ShowStep(false);
}

// Clearing the link keeps the destructor from calling RemoveListener on a button that is gone.
void TutoListComponent::OnComponentDeleted(UI::SmartComponent* component)
{
    for (UI::SmartComponent** link : {&mNext, &mPrevious, &mClose})
        if (*link == component)
            *link = nullptr;
}
} // namespace Veloran::JuceVeloranLib
