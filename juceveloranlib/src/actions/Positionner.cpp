/*
 * Places and shows or hides GUI components, either by named layouts or relative to another
 * component. Positionner::Create stores positions as fractions of a parent's size, and UseLayout
 * turns them back into pixels with the size at that moment, so layouts follow a resized parent.
 * PositionnerControlled picks the layout from the step of a discrete parameter, and applies it
 * again on a model update, on a resize of the parent and once the GUI is loaded.
 * RelativePositionner tries its conditions in order and stops at the first that applies. Both
 * kinds let go of components in OnComponentDeleted.
 */
#include "juceveloranlib/src/actions/Positionner.h"

#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Throws instead of returning null, so callers can store the result unchecked.
UI::SmartComponent* Resolve(UI::UIBuilder& builder, const std::string& name, const std::string& title)
{
    UI::SmartComponent* component = builder.FindComponent(name);
    if (component == nullptr)
        VELORAN_THROW("Component " + name + " not found for Positionner " + title);
    return component;
}

// The presence test comes first because the parse below would quietly give 0.0 for a missing
// attribute. The expression can use the context's numeric constants, among them the PW and PH that
// Create sets.
double RequiredExpression(const XmlTools::Node* node, const char* name, UI::UIBuilder& builder)
{
    if (node->first_attribute(name) == nullptr)
        VELORAN_THROW("Attribute (" + std::string(name) + ") required not defined");
    return UI::GetAttributeOrDefault<double>(name, node, nullptr, 0.0, builder.GetBuildContext().mNumericConstants);
}

// A position as a fraction of a size; a parent of no size stores 0 (the
// fraction would be infinite or NaN and place the component nowhere).
float Fraction(double position, int size)
{
    return size > 0 ? static_cast<float>(position / static_cast<double>(size)) : 0.0f;
}

int Truncated(float value)
{
    // Casting a float outside the range of int is undefined, so such values give 0. The
    // comparisons are negated so that NaN, for which each comparison is false, is caught too.
    // Values in range lose their fraction: 12.9 gives 12.
    if (!(value > -2147483648.0f) || !(value < 2147483648.0f))
        return 0;
    return static_cast<int>(value);
}
} // namespace

// ---- Positionner -------------------------------------------------------------------------------------

Positionner::Positionner(const std::string& title, std::vector<PositionLayout> layouts, std::vector<std::string> order,
                         UI::SmartComponent* parent)
    : NonVisualAction(title), mLayouts(std::move(layouts)), mOrder(std::move(order)), mParent(parent)
{
    // Each ordered name must have a layout, which lets UseLayout go from index to name to layout.
    // The check precedes AddListener, so a throw here does not leave the parent with a listener
    // that was never fully built.
    for (const std::string& name : mOrder)
        if (std::none_of(mLayouts.begin(), mLayouts.end(),
                         [&name](const PositionLayout& layout) { return layout.mName == name; }))
            VELORAN_THROW("[Positionner] " + title + " - layout " + name + " not found");
    if (mParent != nullptr)
        mParent->AddListener(this);
}

Positionner::~Positionner()
{
    // The UseLayout slot captures this, so connections end before mLayouts and mOrder are
    // destroyed.
    EndSlotConnections();
}

std::unique_ptr<UI::ISmartComponentListener> Positionner::Create(const XmlTools::Node* node, const std::string& title,
                                                                 UI::UIBuilder& builder)
{
    UI::BuildContext& context = builder.GetBuildContext();
    const std::string parentName = ActionSupport::RequiredAttribute(node, "parent", builder);
    UI::SmartComponent* parent = builder.FindComponent(parentName);
    if (parent == nullptr)
        VELORAN_THROW(title + ": Component " + parentName + " not found.");
    // Set before the children are read, because their x and y expressions may refer to the
    // parent's size in pixels. The values stay in the build context after this call.
    context.mNumericConstants["PW"] = parent->getWidth();
    context.mNumericConstants["PH"] = parent->getHeight();

    std::vector<PositionLayout> layouts;
    std::vector<std::string> order;
    bool hasOrder = false;
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        const std::string_view element = UI::NameOf(child);
        if (element == "layout")
        {
            PositionLayout layout;
            layout.mName = ActionSupport::RequiredAttribute(child, "name", builder);
            // UseLayout takes the first layout with a matching name, so a second one of the same
            // name could never be reached.
            for (const PositionLayout& other : layouts)
                if (other.mName == layout.mName)
                    VELORAN_THROW("[Positionner] " + title + " - layout " + layout.mName + " already found");
            UI::ForEachElement(child, [&](const XmlTools::Node* entry) {
                if (UI::NameOf(entry) != "component")
                    return;
                PositionItem item;
                item.mName = ActionSupport::RequiredAttribute(entry, "name", builder);
                for (const PositionItem& other : layout.mItems)
                    if (other.mName == item.mName)
                        VELORAN_THROW("[Positionner] " + title + " - layout " + layout.mName + " - component " +
                                      item.mName + " already found");
                item.mComponent = Resolve(builder, item.mName, title);
                const double x = RequiredExpression(entry, "x", builder);
                const double y = RequiredExpression(entry, "y", builder);
                // The fraction is taken of the component's own parent, which need not be the one
                // named by "parent"; UseLayout multiplies by that same parent's size. An x of 50
                // in a parent 200 wide is stored as 0.25 and becomes 100 once that parent is 400
                // wide.
                const juce::Component* itemParent = item.mComponent->getParentComponent();
                item.mX = Fraction(x, itemParent != nullptr ? itemParent->getWidth() : 0);
                item.mY = Fraction(y, itemParent != nullptr ? itemParent->getHeight() : 0);
                // Stored the other way round from the attribute: a component without "hide" is
                // shown.
                item.mVisible = !ActionSupport::BoolAttribute(entry, "hide", title, builder, false);
                layout.mItems.push_back(std::move(item));
            });
            layouts.push_back(std::move(layout));
        }
        else if (element == "layouts")
        {
            // Kept apart from the list itself, so that a missing element throws below while an
            // empty one is accepted at that point.
            hasOrder = true;
            UI::ForEachElement(child, [&](const XmlTools::Node* item) {
                if (UI::NameOf(item) == "item")
                    order.push_back(ActionSupport::RequiredAttribute(item, "name", builder));
            });
        }
    });
    if (!hasOrder)
        VELORAN_THROW("Node (layouts) required not defined ");
    // Without a parameter the layout is chosen only through the UseLayout slot.
    if (node->first_attribute("param") == nullptr)
        return std::make_unique<Positionner>(title, std::move(layouts), std::move(order), parent);
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    if (ids.empty())
        VELORAN_THROW(title + ": unknown parameter");
    // Taken now because order is moved from in the next statement and can't be relied on for its
    // size afterwards.
    const std::size_t count = order.size();
    auto controlled = std::make_unique<PositionnerControlled>(context.mControllerGenerator, title, std::move(layouts),
                                                              std::move(order), parent, ids.front());
    // The object has to exist before this check, as the parameter is reached through its own
    // controller. If a check below throws, the unique_ptr destroys it.
    const std::int32_t items = controlled->GetParameterController(ids.front()).GetParamNbDiscreteValues();
    if (items < 1)
        VELORAN_THROW("[Positionner] " + title + " : associated parameter should be discrete");
    // One ordered layout is needed for each value of the parameter, so that every step is a valid
    // index: a parameter of 3 values with 2 items is refused.
    if (static_cast<std::size_t>(items) != count)
        VELORAN_THROW("[Positionner] " + title + " : expected " + std::to_string(items) + " layouts children");
    return controlled;
}

// The slot is registered only when asked for by name; for another name nothing is registered and
// the result is false.
bool Positionner::CreateSlot(const std::string& name)
{
    if (name != "UseLayout")
        return false;
    RegisterSlot(name, std::function<void(int)>([this](int index) { UseLayout(index); }));
    return true;
}

// The index counts in mOrder, not in mLayouts, and a layout may be listed more than once: with the
// order B, A, B, index 2 selects B again. An index outside the order changes nothing.
void Positionner::UseLayout(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mOrder.size())
        return;
    const std::string& name = mOrder[static_cast<std::size_t>(index)];
    const auto layout = std::find_if(mLayouts.begin(), mLayouts.end(),
                                     [&name](const PositionLayout& candidate) { return candidate.mName == name; });
    if (layout == mLayouts.end())
        return;
    for (const PositionItem& item : layout->mItems)
    {
        UI::SmartComponent* component = item.mComponent;
        // Null marks a component that was deleted after the layout was read.
        if (component == nullptr)
            continue;
        component->setVisible(item.mVisible);
        const juce::Component* parent = component->getParentComponent();
        // The size is read afresh on each call, since the stored fractions mean nothing without
        // it. A component without a parent goes to 0, 0.
        const int width = parent != nullptr ? parent->getWidth() : 0;
        const int height = parent != nullptr ? parent->getHeight() : 0;
        // Only the position comes from the layout; the component keeps its present width and
        // height.
        component->setBounds(Truncated(static_cast<float>(width) * item.mX),
                             Truncated(static_cast<float>(height) * item.mY), component->getWidth(),
                             component->getHeight());
    }
}

// The same component may appear in several layouts, so the search goes through all items instead
// of stopping at the first match.
void Positionner::OnComponentDeleted(UI::SmartComponent* component)
{
    if (component == mParent)
        mParent = nullptr;
    // A placed component that goes is no longer moved.
    for (PositionLayout& layout : mLayouts)
        for (PositionItem& item : layout.mItems)
            if (item.mComponent == component)
                item.mComponent = nullptr;
}

// Construction places nothing; the first placement comes with a model update, a resize of the
// parent or onAllGUILoaded.
PositionnerControlled::PositionnerControlled(UI::IParameterControllerGenerator* generator, const std::string& title,
                                             std::vector<PositionLayout> layouts, std::vector<std::string> order,
                                             UI::SmartComponent* parent, std::uint32_t id)
    : Positionner(title, std::move(layouts), std::move(order), parent),
      IViewControlled(generator, std::vector<std::uint32_t>{id}, nullptr), mParamId(id)
{}

void PositionnerControlled::UpdateViewFromModel(std::uint32_t)
{
    // The id passed in can be ignored because only one parameter is bound. Its step serves
    // directly as the index into the order, which Create has checked to be of the same length.
    UseLayout(ActionSupport::StepOf(GetParameterController(mParamId)));
}

void PositionnerControlled::OnResized(UI::SmartComponent* component)
{
    // The pixel positions are out of date once the parent changes size, so the current layout is
    // applied again. Resizes of other components are ignored.
    if (component == mParent)
        UpdateViewFromModel(mParamId);
}

void PositionnerControlled::onAllGUILoaded()
{
    UpdateViewFromModel(mParamId);
}

// ---- RelativePositionner -----------------------------------------------------------------------------

RelativePositionner::RelativePositionner(const std::string& title, UI::SmartComponent* component,
                                         std::vector<PositionCondition> conditions)
    : NonVisualAction(title), mComponent(component), mConditions(std::move(conditions))
{
    RegisterSlot("reposition", std::function<void()>([this] { Reposition(); }));
    // References and guards are listened to so that their deletion is noticed. The placed
    // component is not; Apply tests mComponent for null instead.
    for (const PositionCondition& condition : mConditions)
    {
        if (condition.mReference != nullptr)
            condition.mReference->AddListener(this);
        if (condition.mGuard != nullptr)
            condition.mGuard->AddListener(this);
    }
}

RelativePositionner::~RelativePositionner()
{
    EndSlotConnections();
}

std::unique_ptr<RelativePositionner> RelativePositionner::Create(const XmlTools::Node* node, const std::string& title,
                                                                 UI::UIBuilder& builder)
{
    UI::SmartComponent* component = Resolve(builder, ActionSupport::RequiredAttribute(node, "comp", builder), title);
    // Reads one condition, either from a "condition" child or from the action's own node.
    const auto read = [&](const XmlTools::Node* element) {
        PositionCondition condition;
        std::string text;
        const bool hasReference = ActionSupport::SubstitutedAttribute(element, "reference_comp", builder, text);
        if (hasReference)
            condition.mReference = Resolve(builder, text, title);
        // These attributes describe a relation to the reference and are refused without one.
        // "if_comp" is not in the list, so a condition with just a guard can be read, but Apply
        // then passes over it.
        for (const char* name : {"direction", "offset", "adapt_size", "adapt_visibility"})
            if (!hasReference && element->first_attribute(name) != nullptr)
                VELORAN_THROW("reference_comp is mandatory for repositionner " + title);
        if (ActionSupport::SubstitutedAttribute(element, "direction", builder, text))
        {
            // The position in this array is the code that Apply switches on: 0 top, 1 bottom, 2
            // left, 3 right. Reordering it would swap directions.
            static const char* const kDirections[] = {"top", "bottom", "left", "right"};
            const auto found = std::find(std::begin(kDirections), std::end(kDirections), text);
            if (found == std::end(kDirections))
                VELORAN_THROW("Direction " + text + " unknown for Positionner " + title);
            condition.mDirection = static_cast<int>(found - std::begin(kDirections));
        }
        if (ActionSupport::Attribute(element, "offset", text))
            condition.mOffset = ParseLeadingFloat(text);
        // The defaults differ: size is left alone unless asked for, while visibility follows the
        // reference unless turned off.
        condition.mAdaptSize = ActionSupport::BoolAttribute(element, "adapt_size", title, builder, false);
        condition.mAdaptVisibility = ActionSupport::BoolAttribute(element, "adapt_visibility", title, builder, true);
        if (ActionSupport::SubstitutedAttribute(element, "if_comp", builder, text))
            condition.mGuard = Resolve(builder, text, title);
        return condition;
    };
    std::vector<PositionCondition> conditions;
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) == "condition")
            conditions.push_back(read(child));
    });
    // The short form: without "condition" children the node itself is the single condition.
    if (UI::FindChildElement(node, "condition") == nullptr)
        conditions.push_back(read(node));
    return std::make_unique<RelativePositionner>(title, component, std::move(conditions));
}

// Order matters, as the first condition for which Apply returns true ends the search.
void RelativePositionner::Reposition()
{
    for (const PositionCondition& condition : mConditions)
        if (Apply(condition))
            return;
}

// Returns false to let the next condition try, and true when this one has settled the matter, even
// if nothing was moved.
bool RelativePositionner::Apply(const PositionCondition& condition)
{
    // A condition without a reference has nothing to follow.
    if (mDeleted || mComponent == nullptr || condition.mReference == nullptr)
        return false;
    // A guarded condition counts only while its guard component is requested visible.
    if (condition.mGuard != nullptr && !condition.mGuard->mRequestedVisible)
        return false;
    UI::SmartComponent& placed = *mComponent.getComponent();
    const UI::SmartComponent& reference = *condition.mReference;
    if (condition.mAdaptVisibility)
        placed.setVisible(reference.mRequestedVisible);
    // A hidden component is not moved, yet the condition counts as applied, so later conditions
    // can't show it again.
    if (!placed.mRequestedVisible)
        return true;
    // Bounds are relative to each component's own parent and nothing is converted here, so the
    // placement lines up when both share a parent.
    const juce::Rectangle<int> r = reference.getBounds();
    const int w = placed.getWidth();
    const int h = placed.getHeight();
    // Rounds halves upwards for either sign: 2.5 gives 3 and -2.5 gives -2.
    const auto halfUp = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
    juce::Rectangle<int> bounds = placed.getBounds();
    switch (condition.mDirection)
    {
    case 0:
    case 1:
    {
        // The offset is a fraction of the placed component's height, and a positive one moves it
        // down in both cases. With a reference from y 100 to 140, a height of 20 and offset 0.5,
        // top gives 100 - 20 + 10 = 90 and bottom gives 140 + 10 = 150.
        const int y = condition.mDirection == 0 ? r.getY() - h + halfUp(static_cast<float>(h) * condition.mOffset)
                                                : r.getBottom() + halfUp(static_cast<float>(h) * condition.mOffset);
        // Adapting the size takes over the reference's x and width; the height stays, since y was
        // computed from it.
        bounds = condition.mAdaptSize ? juce::Rectangle<int>(r.getX(), y, r.getWidth(), h)
                                      : juce::Rectangle<int>(placed.getX(), y, w, h);
        break;
    }
    default:
    {
        // The same across, with the width as unit: for a reference from x 200 to 280, a width of
        // 50 and offset 0.5, left gives 200 - 50 + 25 = 175 and right gives 280 + 25 = 305.
        const int x = condition.mDirection == 2 ? r.getX() - w + halfUp(static_cast<float>(w) * condition.mOffset)
                                                : r.getRight() + halfUp(static_cast<float>(w) * condition.mOffset);
        bounds = condition.mAdaptSize ? juce::Rectangle<int>(x, r.getY(), w, r.getHeight())
                                      : juce::Rectangle<int>(x, placed.getY(), w, h);
        break;
    }
    }
    placed.setBounds(bounds);
    return true;
}

// The deletion of any component listened to ends the whole action, whichever condition it belonged
// to. Clearing the conditions drops the pointers to references and guards, so a later "reposition"
// does nothing.
void RelativePositionner::OnComponentDeleted(UI::SmartComponent*)
{
    mConditions.clear();
    mDeleted = true;
}
} // namespace Veloran::JuceVeloranLib
