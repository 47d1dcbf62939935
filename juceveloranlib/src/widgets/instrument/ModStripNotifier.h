#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/instrument/ModStripTarget.h"
#include "juceveloranlib/src/widgets/instrument/ParamChooser.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Quillon
{
// Keeps the modulation strip views in step with the matrix's amount and
// activation parameters ("mod-strip-notifier"): a route whose amount leaves
// 0.5 takes a free slot of its source's strips, one that returns to 0.5 is
// removed, an activation change re-enables the slot. The first "choice"
// child gives the parameter behind each destination row; the strip of the
// choosing source follows these choices. Message thread.
class ModStripNotifier : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlledWithParamList,
                         public DeclarativeUI::ISmartComponentListener,
                         public ParamChoiceHandler<ModStripNotifier>,
                         public IModDestinationChoices
{
public:
    static constexpr const char* kElement = "mod-strip-notifier";
    enum Role
    {
        kSources,
        kDestinations,
        kFirstAmount,
        kFirstActivated,
        kRoleCount
    };
    static const std::array<std::string, kRoleCount> kRoleNames;
    // The source whose strip follows the destination choices.
    static constexpr int kChoosingSource = 11;

    ModStripNotifier(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                     const DeclarativeUI::ParamRoleSpecification& roles, std::vector<std::string> views,
                     ParamChoice destinations, const std::vector<std::uint32_t>& selectorIds);
    static std::unique_ptr<ModStripNotifier> Create(const XmlTools::Node* node, const std::string& title,
                                                    DeclarativeUI::UIBuilderContext& context);

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    // The destination choices, the selectors' steps read by the caller.
    std::size_t GetCount() const override { return mRootChoice.subChoices.size(); }
    std::uint32_t GetParamId(std::size_t destination, const CurrentIndex& currentIndex) const override;
    std::vector<std::uint32_t> GetSelectorIds() const override { return mSelectorIds; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    int mSources = 0;
    int mDestinations = 0;
    std::uint32_t mFirstAmount = 0;
    std::uint32_t mFirstActivated = 0;
    std::vector<std::string> mViewNames;
    std::vector<std::uint32_t> mSelectorIds;
    std::vector<std::vector<IModStripTarget*>> mStrips;
};
} // namespace Veloran::JuceVeloranLib::Quillon
