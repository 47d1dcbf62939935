/*
 * Turns the item each of several discrete parameters holds into disabled entries in comboboxes.
 * Create reads the parameters, attaches the comboboxes and collects the non-exclusive items. After
 * that, each parameter update works out the item now held, frees the one recorded before and
 * disables the new one. The item recorded per parameter links one update to the next.
 */
#include "juceveloranlib/src/actions/ExclusiveComboboxValue.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Veloran::JuceVeloranLib
{
ExclusiveComboboxValue::ExclusiveComboboxValue(UI::IParameterControllerGenerator* generator, const std::string& title,
                                               const std::vector<std::uint32_t>& ids)
    : IViewControlled(generator, ids, nullptr), NonVisualAction(title)
{
    const std::int32_t items = GetParameterController(ids.front()).GetParamNbDiscreteValues();
    for (const std::uint32_t id : ids)
    {
        if (GetParameterController(id).GetParamNbDiscreteValues() != items)
            VELORAN_THROW("[ExclusiveComboboxValue] Not all the parameters have the same number of items");
        // -1 stands for no item recorded yet, so the first update has nothing to enable again.
        mCurrent[id] = -1;
    }
}

std::unique_ptr<ExclusiveComboboxValue> ExclusiveComboboxValue::Create(const XmlTools::Node* node,
                                                                       const std::string& title, UI::UIBuilder& builder)
{
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    if (ids.empty())
        VELORAN_THROW("[ExclusiveComboboxValue] " + title + ": no parameter");
    auto action = std::make_unique<ExclusiveComboboxValue>(builder.GetBuildContext().mControllerGenerator, title, ids);
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        const std::string element(UI::NameOf(child));
        if (element == "multiple_params")
            return;
        if (element != "combobox")
            VELORAN_THROW("[ExclusiveComboboxValue] Unknown node " + element);
        const std::string name = ActionSupport::RequiredAttribute(child, "title", builder);
        UI::SmartComponent* component = builder.FindComponent(name);
        if (component == nullptr)
            VELORAN_THROW("The ExclusiveComboboxValue target component " + name + " has not been found.");
        action->Attach(component);
    });
    std::string text;
    if (ActionSupport::Attribute(node, "non-excl-values", text))
        for (const std::string& piece : ActionSupport::Split(text, ','))
            action->AddNonExclusive(ActionSupport::PlainInt(piece));
    return action;
}

void ExclusiveComboboxValue::Attach(UI::SmartComponent* component)
{
    // A component without this interface is passed over without an error, whereas Create throws
    // for a name it cannot find.
    auto* items = dynamic_cast<IComboboxDisabledItems*>(component);
    if (items == nullptr)
        return;
    component->AddListener(this);
    mComboboxes.push_back({component, items});
}

void ExclusiveComboboxValue::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto current = mCurrent.find(paramId);
    if (current == mCurrent.end())
        return;
    const std::int32_t n = GetParameterController(GetParamIdFromIdx(0)).GetParamNbDiscreteValues();
    std::int32_t d = 0;
    if (n > 0)
    {
        // The value is cut into n equal bands: with 4 items 0.5 gives 2, while 1.0 gives 4 and is
        // held at 3, the last item.
        const float scaled = static_cast<float>(n) * GetParameterController(paramId).GetValue();
        d = scaled > 0.0f ? (scaled >= static_cast<float>(n) ? n - 1 : static_cast<std::int32_t>(scaled)) : 0;
    }
    const int previous = current->second;
    for (const Attached& entry : mComboboxes)
    {
        if (entry.mComponent == nullptr)
            continue;
        const int count = entry.mItems->GetNbItems();
        // The old item is enabled before the new one is disabled, so an update that repeats the
        // same item still leaves it disabled.
        if (previous >= 0 && previous < count)
            entry.mItems->SetItemDisabled(previous, false);
        if (d < count)
            entry.mItems->SetItemDisabled(d, mNonExclusive.count(d) == 0);
    }
    current->second = d;
}

void ExclusiveComboboxValue::OnComponentDeleted(UI::SmartComponent* component)
{
    for (Attached& entry : mComboboxes)
        if (entry.mComponent == component)
        {
            // The entry is blanked but stays in the list; UpdateViewFromModel skips entries with a
            // null component, so the dead pointer is not used.
            entry = Attached();
            return;
        }
}
} // namespace Veloran::JuceVeloranLib
