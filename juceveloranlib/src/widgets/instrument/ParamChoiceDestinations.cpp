/*
 * Answers which parameter a modulation destination stands for by walking a choice tree. Read
 * builds the tree and the selector list from XML in one pass; each query then goes through Follow,
 * which asks the caller for the selectors' current indices, so the object itself keeps no
 * position.
 */
#include "juceveloranlib/src/widgets/instrument/ParamChoiceDestinations.h"

#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"

namespace Veloran::JuceVeloranLib::Quillon
{
ParamChoiceDestinations::ParamChoiceDestinations(ParamChoice root, std::vector<std::uint32_t> selectorIds)
    : mRoot(std::move(root)), mSelectorIds(std::move(selectorIds))
{}

std::unique_ptr<IModDestinationChoices> ParamChoiceDestinations::Read(const XmlTools::Node* choice,
                                                                      UI::UIBuilderContext& context,
                                                                      const std::string& owner)
{
    ParamChoice root;
    std::vector<std::uint32_t> selectors;
    ParamChoice::ReadSubChoices(choice, owner, context, root, selectors);
    return std::make_unique<ParamChoiceDestinations>(std::move(root), std::move(selectors));
}

std::uint32_t ParamChoiceDestinations::Follow(const ParamChoice& root, std::size_t destination,
                                              const CurrentIndex& currentIndex)
{
    constexpr std::uint32_t kNoParam = UI::IParameterController::kNoParam;
    // The destination picks the root's child directly, so the root's own param, which may be -1,
    // is not looked at.
    if (destination >= root.subChoices.size())
        return kNoParam;
    const ParamChoice* current = &root.subChoices[destination];
    while (!current->subChoices.empty())
    {
        const std::int32_t step = currentIndex(static_cast<std::uint32_t>(current->param));
        // A step outside the list gives kNoParam, where GetSelectedChoice would clamp: with two
        // sub-choices, step 2 has no answer.
        if (step < 0 || static_cast<std::size_t>(step) >= current->subChoices.size())
            return kNoParam;
        current = &current->subChoices[static_cast<std::size_t>(step)];
    }
    return current->param < 0 ? kNoParam : static_cast<std::uint32_t>(current->param);
}
} // namespace Veloran::JuceVeloranLib::Quillon
