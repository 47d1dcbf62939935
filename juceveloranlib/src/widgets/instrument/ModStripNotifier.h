#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/instrument/ParamChooser.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Quillon
{
class ModStripNotifier;

// What the notifier drives of a modulation strip view; the strip view
// implements it. Destinations are the matrix's rows (from 0), slots the
// strip's places for routes.
class IModStripTarget
{
public:
    virtual ~IModStripTarget() = default;
    // "src-index": the source whose routes the strip shows.
    virtual int GetSourceIndex() const = 0;
    virtual int GetSlotCount() const = 0;
    virtual bool IsSlotFilled(int slot) const = 0;
    virtual int GetSlotDestination(int slot) const = 0;
    virtual void SetAmountCache(int destination, float value) = 0;
    virtual void SetActivationBit(int destination, bool on) = 0;
    // Its "preset-loading" parameter is above 0.5: it refreshes itself when the load ends.
    virtual bool IsPresetLoading() = 0;
    virtual void ShowDestination(int slot, int destination) = 0;
    virtual void RemoveDest(int destination) = 0;
    virtual void UpdateSlotEnablement(int slot) = 0;
    virtual void UpdateHelpText() = 0;
    // Its signal "LockSrc" (source, 1 when its last slot is filled).
    virtual void EmitLockSrc(int source, int full) = 0;
    // The notifier whose destination choices the strip follows.
    virtual void SetDestinationChooser(ModStripNotifier* notifier) = 0;
};

// Keeps the modulation strip views in step with the matrix's amount and
// activation parameters ("mod-strip-notifier"): a route whose amount leaves
// 0.5 takes a free slot of its source's strips, one that returns to 0.5 is
// removed, an activation change re-enables the slot. The first "choice"
// child gives the parameter behind each destination row. Message thread.
class ModStripNotifier : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlledWithParamList,
                         public DeclarativeUI::ISmartComponentListener,
                         public ParamChoiceHandler<ModStripNotifier>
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

    int GetSourceCount() const { return mSources; }
    int GetDestinationCount() const { return mDestinations; }
    // The final parameter behind destination row d; -1 without a choice for it.
    std::int32_t GetDestinationParam(int destination);

private:
    int mSources = 0;
    int mDestinations = 0;
    std::uint32_t mFirstAmount = 0;
    std::uint32_t mFirstActivated = 0;
    std::vector<std::string> mViewNames;
    std::vector<std::vector<IModStripTarget*>> mStrips;
};
} // namespace Veloran::JuceVeloranLib::Quillon
