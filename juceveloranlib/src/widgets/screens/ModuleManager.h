#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A row of module slots ("modulemanager"): each slot's parameter picks one of
// the children (the modules), shown in the slot's column; a module sits in
// one slot at most, and "ModuleChanged"(module, shown) tells the GUI which
// modules show. Message thread.
class ModuleManager : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using ModuleChangedSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int_int>;

    ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::uint32_t>& ids, int emptyIndex);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(SmartComponent* root) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    int ModuleIndex(std::size_t slot);
    bool IsShown(int module);

    int mEmptyIndex = 0;
    float mColumnFraction = 1.0f;
    std::vector<std::uint32_t> mSlotIds;
    std::vector<SmartComponent*> mModules;
    std::vector<int> mPreviousIndices;
    ModuleChangedSignal mModuleChanged;
};
} // namespace Veloran::JuceVeloranLib
