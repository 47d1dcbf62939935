#include "wrapperlib/src/GUI/RidedUIBuilder.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Families/Families.h"
#include "wrapperlib/src/GUI/RidedGuiParamController.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Veloran::WrapperLib
{
namespace UI = JuceVeloranLib::DeclarativeUI;

namespace
{
constexpr std::uint32_t kInternalBit = 0x80000000u;
}

RidedUIBuilder::RidedUIBuilder(BaseController& controller, UI::SmartComponent* root, unsigned slot)
    : UIBuilder(controller.GetPresetManager(), &controller, root, slot), mController(controller)
{
    // The widget families of this build.
    JuceVeloranLib::DeclarativeUI::AddAllFamilies(*this);
}

RidedUIBuilder::~RidedUIBuilder() = default;

std::unique_ptr<UI::IParameterController> RidedUIBuilder::CreateController(std::uint32_t paramId,
                                                                           UI::SmartComponent* component,
                                                                           UI::IViewControlled* view)
{
    return std::make_unique<RidedGuiParamController>(mController, paramId, view, component);
}

void RidedUIBuilder::RebindController(UI::IParameterController* controller, std::uint32_t paramId)
{
    if (auto* own = dynamic_cast<RidedGuiParamController*>(controller))
        own->Rebind(paramId);
}

std::uint32_t RidedUIBuilder::GetParamIdx(const std::string& componentName, const std::string& name, bool& isInternal)
{
    const ParamId id = mController.ParameterNameResolver(GetSlotIndex())(name);
    const bool strict = (GetFlags() & kStrictParameters) != 0;
    if (id != UI::IParameterController::kNoParam)
    {
        if (strict)
            isInternal = (id & kInternalBit) != 0;
        return id;
    }
    if (strict)
        VELORAN_THROW(std::string(isInternal ? "Internal" : "Vst") + " Parameter (name:" + name +
                      ",idx:-1) not defined for component " + componentName);
    return UI::IParameterController::kNoParam;
}
} // namespace Veloran::WrapperLib
