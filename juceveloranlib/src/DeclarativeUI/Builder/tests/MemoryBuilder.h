#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Views/tests/ViewsTestSupport.h"

#include <string>

namespace ViewsTest
{
// The builder over the in-memory instrument, for the widget families' tests:
// its controllers are the generator's, and a GUI XML names parameters by
// number or, with kByName, by their names (an unknown name: kNone). The
// families add their factory rows in their own builders on this one.
class MemoryBuilder : public UI::UIBuilder
{
public:
    enum ParamNaming
    {
        kByNumber,
        kByName,
    };

    MemoryBuilder(UI::SmartComponent* root, MemoryGenerator& generator, JVL::IPresetManager* presets = nullptr,
                  ParamNaming naming = kByNumber, JVL::IMidiAssignmentManager* midiManager = nullptr,
                  unsigned slotIndex = 0)
        : UIBuilder(presets, midiManager, root, slotIndex), mGenerator(generator), mNaming(naming)
    {}
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent* component,
                                                               UI::IViewControlled* view) override
    {
        return mGenerator.CreateController(id, component, view);
    }
    void RebindController(UI::IParameterController* controller, std::uint32_t id) override
    {
        mGenerator.RebindController(controller, id);
    }
    std::uint32_t GetParamIdx(const std::string& component, const std::string& text, bool& internal) override
    {
        if (mNaming == kByNumber)
            return UIBuilder::GetParamIdx(component, text, internal);
        for (const auto& [id, param] : mGenerator.mParams)
            if (param.mName == text)
                return id;
        return kNone;
    }

    MemoryGenerator& mGenerator;

private:
    ParamNaming mNaming;
};
} // namespace ViewsTest
