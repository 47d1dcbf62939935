/*
 * Builds a two-level filter in which a type element gets its own panel of subtypes, inside a
 * zoomable container, when it is updated and has none yet. Later updates reuse that panel and only
 * show or hide it with its type. The subtype panels work with the subtypes controller, which is
 * reached through the owner of this panel's controller. Placement and highlighting run the base
 * behaviour first and then extend it to the container and the title. Key handling keeps one index
 * of the focused type: Tab follows it, and the arrow keys use it to choose the subtype panel to
 * enter.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledTypes.h"

#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace
{
const char* const kSubtypeHint = ": subtype. Use Tab to navigate through types, arrow keys to navigate through "
                                 "subtypes, Enter to select a filter or Escape to end filter browsing.";
} // namespace

// The base receives the caller's parameters unchanged, while the changes below go to a separate
// copy for the subtype panels. That copy is read when a panel is made, so later changes to it do
// not reach panels that already exist.
SmartFilledTypes::SmartFilledTypes(const std::string& name, const FilledComponentParams& params)
    : SmartFilledComponent(name, params), mSubtypePanelParams(params)
{
    mSubtypePanelParams.elemByRow = 0;
    mSubtypePanelParams.padding = 6;
    mSubtypePanelParams.itemHeight = 40;
    mSubtypePanelParams.elementResize = false;
    mSubtypePanelParams.displayTitleOutOfElement = false;
    mSubtypePanelParams.bottomPadding = false;
    mArrowKeyNavigation = false;
    mFocusResultsAfterClick = true;
    mNavigationHint = ": type. Use Tab to navigate through types, arrow keys to navigate through subtypes, Enter to "
                      "select a filter or Escape to end filter browsing.";
}

// An element without a title child is left alone. Container and panel are looked up by names
// derived from the type, so a repeated update finds the existing pair instead of building a second
// one.
void SmartFilledTypes::OnElementUpdated(EditableButton& element, const std::string& type, bool, bool matching)
{
    DeclarativeUI::SmartComponent* title = element.FindChild(TitleName(type), false);
    if (title == nullptr)
        return;
    DeclarativeUI::SmartComponent* container = element.FindChild(ContainerName(type), false);
    auto* panel = container != nullptr
                      ? dynamic_cast<SmartFilledComponent*>(container->FindChild(SubtypePanelName(type), false))
                      : nullptr;
    if (panel == nullptr)
    {
        auto made = std::make_unique<SmartFilledComponent>(SubtypePanelName(type), mSubtypePanelParams);
        // Copies only the ZDrawable part of this panel. It comes before the settings below so that
        // they are not overwritten by the copy.
        static_cast<ZDrawable&>(*made) = static_cast<const ZDrawable&>(*this);
        made->SetComponentName(SubtypePanelName(type));
        juce::Font font = element.mFont;
        font.setHeight(29.0f);
        made->SetFont(font);
        made->mJustification = kJustifyCentred;
        made->mItemHeight = 40;
        made->setBounds(0, 0, 200, 100);
        made->mBorderColourActive = mBorderColourActive;
        made->mBorderThickness = mBorderThickness;
        made->mLayoutReady = true;
        made->mTabKeyResult = false;
        made->mNavigationHint = kSubtypeHint;
        made->mFocusResultsAfterClick = true;
        made->mMessagePopup = mMessagePopup;
        panel = made.get();
        // The container scrolls the panel and is at most as high as the subtypes it shows.
        const auto hold = [&made](DeclarativeUI::SmartComponent& holder) {
            // The panel must be added before release(), which leaves the unique pointer null. The
            // raw pointer kept in panel stays usable afterwards.
            holder.addAndMakeVisible(made.get());
            holder.AddSmartChild(made.release());
            if (auto* zoomable = dynamic_cast<ZoomableComponent*>(&holder))
                zoomable->UpdateAfterChildrenLoading();
        };
        if (container == nullptr)
        {
            auto box = std::make_unique<ZoomableComponent>(ContainerName(type), SubtypePanelName(type), std::string(),
                                                           false, false, true, false, false);
            // The container is placed in this panel's coordinates, starting halfway down the
            // element: an element at y 100 with height 40 puts it at y 120.
            box->setBounds(title->getX(), element.getY() + element.getHeight() / 2,
                           std::max(0, element.getWidth() - 65), mSubtypePanelHeight);
            box->mAdaptToChildrenHeight = true;
            box->mMaxHeight = static_cast<int>(static_cast<float>(mSubtypePanelHeight) * mScale);
            hold(*box);
            container = box.get();
            // The container is a smart child of the element, so FindChild finds it there, but a
            // JUCE child of this panel, so the element's bounds do not clip it.
            element.AddSmartChild(box.release());
            addAndMakeVisible(container);
        }
        else
            hold(*container);
        // Connection happens only while a panel is being made, so the controller and its owner
        // must be set before the first update. keyPressed later picks an entry by type index, so
        // it relies on the entries having the same order as the elements.
        if (mController != nullptr && mController->GetOwner() != nullptr)
            if (FilterSubtypesController* subtypes = mController->GetOwner()->GetSubtypesController())
            {
                panel->SetController(subtypes);
                subtypes->AddTypeComponent({type, panel});
            }
    }
    panel->setVisible(matching);
    container->setVisible(matching);
}

// The base call has to come first, because the container's position is computed from the element's
// new bounds.
void SmartFilledTypes::PlaceElement(std::size_t index)
{
    SmartFilledComponent::PlaceElement(index);
    EditableButton* element = GetElement(index);
    if (element == nullptr)
        return;
    const std::string type = element->GetText();
    DeclarativeUI::SmartComponent* title = element->FindChild(TitleName(type), false);
    DeclarativeUI::SmartComponent* container = element->FindChild(ContainerName(type), false);
    if (title == nullptr || container == nullptr)
        return;
    auto* panel = dynamic_cast<SmartFilledComponent*>(container->FindChild(SubtypePanelName(type), false));
    const int y = element->getY() + element->getHeight() / 2;
    // With no subtype panel inside, the container just takes four element heights and the scale is
    // not applied.
    if (panel == nullptr)
    {
        container->setBounds(title->getX(), y, element->getWidth() - 80, 4 * element->getHeight());
        return;
    }
    // The limit depends on mScale, so it is computed again at each placement: 350 at scale 1.5
    // gives 525.
    if (auto* zoomable = dynamic_cast<ZoomableComponent*>(container))
        zoomable->mMaxHeight = static_cast<int>(static_cast<float>(mSubtypePanelHeight) * mScale);
    container->setBounds(title->getX(), y, static_cast<int>(mSubtypePanelWidth * mScale),
                         static_cast<int>(4.0f * element->getHeight() * mScale));
    // The panel is 15 narrower than its container, and the width stops at zero when the container
    // is narrower than that.
    panel->setBounds(0, 0, std::max(0, container->getWidth() - 15), container->getHeight());
    panel->mBorderThickness = 2.0f * mScale;
    panel->mCornerSize = 10.0f * mScale;
    panel->UpdateChildrenBounds();
}

// The previous index is read before the base call, which may replace it. Titles then get synthetic
// mouse events: going from 2 to 3 enters title 3 and leaves title 2, going to -1 only leaves title
// 2, and repeating 2 enters it again without leaving.
void SmartFilledTypes::HighlightElement(std::int32_t index)
{
    const std::optional<std::int32_t> previous = mHighlightedIndex;
    SmartFilledComponent::HighlightElement(index);
    const auto title = [this](std::int32_t i) -> DeclarativeUI::SmartComponent* {
        EditableButton* element = i >= 0 ? GetElement(static_cast<std::size_t>(i)) : nullptr;
        return element != nullptr ? element->FindChild(TitleName(element->GetText()), false) : nullptr;
    };
    if (DeclarativeUI::SmartComponent* t = title(index))
        t->mouseEnter(MakeSyntheticMouseEvent(t));
    if (previous.has_value() && *previous != index)
        if (DeclarativeUI::SmartComponent* t = title(*previous))
            t->mouseExit(MakeSyntheticMouseEvent(t));
}

// IndexOf can give a negative result, and an index of mCount or more is refused too, so focus
// elsewhere keeps the last focused type.
void SmartFilledTypes::OnFocusGained(DeclarativeUI::SmartComponent* component)
{
    const std::int64_t index = IndexOf(component);
    if (index >= 0 && static_cast<std::size_t>(index) < mCount)
        mFocusedTypeIndex = static_cast<std::int32_t>(index);
    SmartFilledComponent::OnFocusGained(component);
}

bool SmartFilledTypes::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::tabKey)
    {
        // The index advances only if the neighbour, or a child of it, already holds the focus.
        // From index 2, Tab gives 3 when element 3 has the focus; otherwise the index stays 2 and
        // element 2 takes the focus again.
        const std::int64_t neighbour = mFocusedTypeIndex + (mods.isShiftDown() ? -1 : 1);
        if (neighbour >= 0 && static_cast<std::size_t>(neighbour) < mCount)
        {
            EditableButton* element = GetElement(static_cast<std::size_t>(neighbour));
            if (element != nullptr && element->hasKeyboardFocus(true))
                mFocusedTypeIndex = static_cast<std::int32_t>(neighbour);
        }
        if (EditableButton* focused = GetElement(static_cast<std::size_t>(std::max(0, mFocusedTypeIndex))))
        {
            focused->setWantsKeyboardFocus(true);
            focused->grabKeyboardFocus();
        }
        return true;
    }
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const bool backward = code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey;
    const bool forward = code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey;
    if (plain && (backward || forward))
    {
        // Arrows without modifiers are consumed even when there is no subtypes controller or no
        // entry for the index. With modifiers they go on to the base.
        if (mController != nullptr && mController->GetOwner() != nullptr)
            if (FilterSubtypesController* subtypes = mController->GetOwner()->GetSubtypesController())
            {
                const auto& entries = subtypes->GetTypeComponents();
                if (mFocusedTypeIndex >= 0 && static_cast<std::size_t>(mFocusedTypeIndex) < entries.size())
                    if (auto* panel = dynamic_cast<SimpleFilledComponent*>(entries[mFocusedTypeIndex].view))
                        panel->FocusFirstElement(forward);
            }
        return true;
    }
    return SmartFilledComponent::keyPressed(key);
}
} // namespace Veloran::JuceVeloranLib
