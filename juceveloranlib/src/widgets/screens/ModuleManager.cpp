/*
 * Maps slot parameters to child components and keeps each child in one slot at most.
 * UpdateAfterChildrenLoading collects the children and applies the starting values; from then on
 * each change enters through UpdateViewFromModel, which empties other slots holding the same
 * module, hides the module that left and places the chosen ones. mPreviousIndices remembers what
 * each slot held, while visibility questions are answered from the controllers' current values.
 */
#include "juceveloranlib/src/widgets/screens/ModuleManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/screens/ScreenGeometry.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

// Each slot starts as empty in mPreviousIndices, so its first update has no old module to hide.
ModuleManager::ModuleManager(const std::string& name, UI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& ids, int emptyIndex)
    : SmartComponent(name), IViewControlled(generator, ids, this), mEmptyIndex(emptyIndex), mSlotIds(ids),
      mPreviousIndices(ids.size(), emptyIndex)
{
    if (ids.size() < 2)
        throw CException("Module Manager - This component must contain at least two modules", "ModuleManager.cpp",
                         __LINE__);
    RegisterSignal("ModuleChanged", &mModuleChanged);
}

std::unique_ptr<UI::SmartComponent> ModuleManager::Create(const XmlTools::Node* node, const std::string& name,
                                                          UI::UIBuilderContext& context)
{
    const int emptyIndex = UI::GetAttributeOrDefault<int>("empty-index", node, nullptr, 0, context.mNumericConstants);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // A single parameter also becomes a list, which the constructor then refuses with its own
    // message.
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    return std::make_unique<ModuleManager>(name, context.mControllerGenerator, ids, emptyIndex);
}

int ModuleManager::ModuleIndex(std::size_t slot)
{
    return GetParameterController(mSlotIds[slot]).GetDiscreteValueIndex();
}

bool ModuleManager::IsShown(int module)
{
    // An empty slot shows no module, even the one whose index means empty.
    if (module == mEmptyIndex)
        return false;
    for (std::size_t slot = 0; slot < mSlotIds.size(); ++slot)
        if (ModuleIndex(slot) == module)
            return true;
    return false;
}

void ModuleManager::UpdateAfterChildrenLoading()
{
    // Cleared first, so a second call doesn't list the children twice. The list must be full
    // before the updates below, which check each index against its size.
    mModules.clear();
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
    {
        SmartComponent* module = GetSmartChild(i);
        module->setAlwaysOnTop(true);
        mModules.push_back(module);
    }
    mColumnFraction = 1.0f / static_cast<float>(mSlotIds.size());
    for (std::uint32_t id : mSlotIds)
        UpdateViewFromModel(id);
    // The updates hide only modules that leave a slot, so those never chosen are hidden here.
    for (std::size_t i = 0; i < mModules.size(); ++i)
        if (!IsShown(static_cast<int>(i)))
        {
            mModules[i]->setVisible(false);
            UI::EmitSignal(&mModuleChanged, static_cast<int>(i), 0);
        }
}

void ModuleManager::InitAfterAllGUILoaded(SmartComponent*)
{
    // The state of every module is sent again, so a listener connected after the children were
    // loaded gets it too.
    for (std::size_t i = 0; i < mModules.size(); ++i)
        UI::EmitSignal(&mModuleChanged, static_cast<int>(i), IsShown(static_cast<int>(i)) ? 1 : 0);
}

void ModuleManager::UpdateViewFromModel(std::uint32_t id)
{
    const auto found = std::find(mSlotIds.begin(), mSlotIds.end(), id);
    const int count = static_cast<int>(mModules.size());
    const int a = found == mSlotIds.end() ? -1 : GetParameterController(id).GetDiscreteValueIndex();
    // With 3 modules, index 3 is turned away unless 3 is the empty index. The slot's remembered
    // index then stays as it was.
    if (found == mSlotIds.end() || (a != mEmptyIndex && a > count - 1))
    {
        VLOG("parameters", 4,
             SourcePositionPrefix(__FILE__, __LINE__, "Veloran::JuceVeloranLib::ModuleManager::UpdateViewFromModel"),
             "Module Manager - Incorrect index value");
        return;
    }
    const auto s = static_cast<std::size_t>(found - mSlotIds.begin());
    const int p = mPreviousIndices[s];
    // Stored before other controllers are edited, so if an edit leads back into this method it
    // finds this slot up to date.
    mPreviousIndices[s] = a;
    // If slot 0 takes module 2 while slot 1 holds it, slot 1 is set to empty; j != s keeps the
    // slot from clearing itself.
    if (a != mEmptyIndex && a != p)
        for (std::size_t j = 0; j < mSlotIds.size(); ++j)
            if (j != s && ModuleIndex(j) == a)
            {
                IParameterController& other = GetParameterController(mSlotIds[j]);
                other.BeginEdit();
                other.SetValue(ScreenGeometry::DiscreteValue(mEmptyIndex, count), false);
                other.EndEdit();
            }
    // The range check is needed because p indexes mModules directly. A module that another slot
    // still holds is shown again by the loop below.
    if (p != mEmptyIndex && p != a && p >= 0 && p < count)
    {
        mModules[static_cast<std::size_t>(p)]->setVisible(false);
        UI::EmitSignal(&mModuleChanged, p, 0);
    }
    for (std::size_t j = 0; j < mSlotIds.size(); ++j)
    {
        const int m = ModuleIndex(j);
        if (m == mEmptyIndex || m < 0 || m >= count)
            continue;
        SmartComponent* module = mModules[static_cast<std::size_t>(m)];
        // The cast drops the fraction: width 400 with 3 slots puts slot 1 at x 133. Only x
        // changes; the module keeps its y and size.
        const int x = static_cast<int>(static_cast<float>(getWidth()) * mColumnFraction * static_cast<float>(j));
        module->setBounds(x, module->getY(), module->getWidth(), module->getHeight());
        SetChildBounds(module, x, module->getY(), module->getWidth(), module->getHeight());
        module->setVisible(true);
        UI::EmitSignal(&mModuleChanged, m, 1);
    }
    repaint();
}
} // namespace Veloran::JuceVeloranLib
