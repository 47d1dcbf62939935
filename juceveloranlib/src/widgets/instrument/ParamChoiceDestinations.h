#pragma once

#include "juceveloranlib/src/widgets/instrument/ModStripTarget.h"
#include "juceveloranlib/src/widgets/instrument/ParamChooser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Quillon
{
// The destination choices of a strip as a choice tree: child d of the
// strip's "choice" element gives destination d's parameter, directly or
// through selectors. The instrument's builder reads the strips' lists so.
class ParamChoiceDestinations : public IModDestinationChoices
{
public:
    ParamChoiceDestinations(ParamChoice root, std::vector<std::uint32_t> selectorIds);
    // The children of choice, looked up under the owner's title.
    static std::unique_ptr<IModDestinationChoices> Read(const XmlTools::Node* choice,
                                                        DeclarativeUI::UIBuilderContext& context,
                                                        const std::string& owner);
    // The final parameter that the selectors' steps lead to from the root's
    // sub-choice destination; kNoParam beyond the list, for a step without an
    // alternative or a node without a parameter.
    static std::uint32_t Follow(const ParamChoice& root, std::size_t destination, const CurrentIndex& currentIndex);

    std::size_t GetCount() const override { return mRoot.subChoices.size(); }
    std::uint32_t GetParamId(std::size_t destination, const CurrentIndex& currentIndex) const override
    {
        return Follow(mRoot, destination, currentIndex);
    }
    std::vector<std::uint32_t> GetSelectorIds() const override { return mSelectorIds; }

private:
    ParamChoice mRoot;
    std::vector<std::uint32_t> mSelectorIds;
};
} // namespace Veloran::JuceVeloranLib::Quillon
