#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"
#include "juceveloranlib/src/buttons/IComboboxDisabledItems.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Keeps discrete parameters that share one item list from holding the same
// item ("exclusive_combobox"): each item one of them holds is disabled in
// every attached combobox, except the non-exclusive items.
class ExclusiveComboboxValue : public UI::IViewControlled, public NonVisualAction
{
public:
    ExclusiveComboboxValue(UI::IParameterControllerGenerator* generator, const std::string& title,
                           const std::vector<std::uint32_t>& ids);

    static std::unique_ptr<ExclusiveComboboxValue> Create(const XmlTools::Node* node, const std::string& title,
                                                          UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;

    void Attach(UI::SmartComponent* component);
    void AddNonExclusive(int item) { mNonExclusive.insert(item); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Attached
    {
        UI::SmartComponent* mComponent = nullptr;
        IComboboxDisabledItems* mItems = nullptr;
    };

    std::map<std::uint32_t, int> mCurrent;
    std::vector<Attached> mComboboxes;
    std::set<int> mNonExclusive;
};
} // namespace Veloran::JuceVeloranLib
