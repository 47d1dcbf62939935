#pragma once

#include "basictools/CException.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Quillon
{
// One node of a choice tree: a final parameter, or a selector whose step i
// leads to subChoices[i]. A root without a parameter of its own has -1.
struct ParamChoice
{
    std::int32_t param = -1;
    std::vector<ParamChoice> subChoices;

    // A node with a "param" attribute (the selector) and its sub-choices; the
    // selector's id goes to ids.
    static void ReadChoice(const XmlTools::Node* node, const std::string& title, UI::UIBuilderContext& context,
                           ParamChoice& choice, std::vector<std::uint32_t>& ids);
    // One sub-choice per child: "param" (attribute "name") is final,
    // "choice" a further selector; anything else is refused.
    static void ReadSubChoices(const XmlTools::Node* node, const std::string& title, UI::UIBuilderContext& context,
                               ParamChoice& parent, std::vector<std::uint32_t>& ids);
};

// Checks and follows the choice tree of its owner, which reaches the
// selectors through its own parameter controllers.
template <class Owner>
class ParamChoiceHandler
{
public:
    explicit ParamChoiceHandler(std::string title) : mOwnerTitle(std::move(title)) {}

    // Every selector has exactly as many sub-choices as steps.
    void checkSubChoices(const ParamChoice& choice)
    {
        if (choice.subChoices.empty())
            return;
        UI::IParameterController& controller = ControllerOf(choice);
        if (static_cast<std::int32_t>(choice.subChoices.size()) != controller.GetParamNbDiscreteValues())
            VELORAN_THROW("[ParamChooser] Nb of choices for parameter : " + controller.GetParamName() +
                          " do not match nb of discrete values [" + mOwnerTitle + "]");
        for (const ParamChoice& sub : choice.subChoices)
            checkSubChoices(sub);
    }
    // The final choice the selectors' current steps lead to.
    const ParamChoice& GetSelectedChoice(const ParamChoice& choice)
    {
        const ParamChoice* current = &choice;
        while (!current->subChoices.empty())
        {
            const std::int32_t step = ActionSupport::StepOf(ControllerOf(*current));
            // The check at construction makes the step a sub-choice; a list that changed since cannot overrun.
            const std::size_t index =
                std::min(static_cast<std::size_t>(std::max(step, 0)), current->subChoices.size() - 1);
            current = &current->subChoices[index];
        }
        return *current;
    }

    ParamChoice mRootChoice;

private:
    UI::IParameterController& ControllerOf(const ParamChoice& choice)
    {
        return static_cast<Owner&>(*this).GetParameterController(static_cast<std::uint32_t>(choice.param));
    }

    std::string mOwnerTitle;
};

// Follows a choice tree whenever one of its selectors changes and announces
// the parameter it selects: "NewParamId" (index-to-signal, id), the form of
// the views' slot "SetParamIdForIndex" ("param_chooser"). Message thread.
class ParamChooser : public UI::IViewControlled,
                     public NonVisualAction,
                     public UI::Signals,
                     public ParamChoiceHandler<ParamChooser>
{
public:
    static constexpr const char* kElement = "param_chooser";

    ParamChooser(UI::IParameterControllerGenerator* generator, const std::string& title,
                 const std::vector<std::uint32_t>& ids, ParamChoice root, std::int32_t signalIndex);
    static std::unique_ptr<ParamChooser> Create(const XmlTools::Node* node, const std::string& title,
                                                UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;


private:
    UI::SignalType<UI::e_void_int_int> mNewParamId;
    std::int32_t mSignalIndex = 0;
};
} // namespace Veloran::JuceVeloranLib::Quillon
