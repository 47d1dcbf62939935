#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Quillon
{
// The destination choices of a strip in min/max mode: for destination d the
// parameter that holds its lower bound, which may depend on selector
// parameters (a choice tree). The instrument's builder reads them from the
// "choice" children of the strip's node.
class IModDestinationChoices
{
public:
    using CurrentIndex = std::function<std::int32_t(std::uint32_t selectorId)>;
    virtual ~IModDestinationChoices() = default;
    virtual std::size_t GetCount() const = 0;
    // kNoParam for a destination beyond the list or a selector step without an alternative.
    virtual std::uint32_t GetParamId(std::size_t destination, const CurrentIndex& currentIndex) const = 0;
    virtual std::vector<std::uint32_t> GetSelectorIds() const = 0;
};

// Reads a strip's "choice" element; owner is the strip's title, which names
// it in the lookup of the parameter names and in the errors.
using ModDestinationChoicesReader = std::function<std::unique_ptr<IModDestinationChoices>(
    const XmlTools::Node* choice, DeclarativeUI::UIBuilderContext& context, const std::string& owner)>;

// What the modulation strip notifier drives of a strip view; the strip view
// implements it from the instrument's panels above. Destinations are the
// matrix's rows (from 0), slots the strip's places for routes.
class IModStripTarget
{
public:
    virtual ~IModStripTarget() = default;
    // "src-index": the source whose routes the strip shows.
    virtual int GetSourceIndex() const = 0;
    virtual std::size_t GetSlotCount() const = 0;
    virtual bool IsSlotFilled(std::size_t slot) const = 0;
    // -1 for an empty slot.
    virtual int GetSlotDestination(std::size_t slot) const = 0;
    // The amount cache and the activation bits.
    virtual void SetAmount(int destination, float amount) = 0;
    virtual void SetActivated(int destination, bool on) = 0;
    // Its "preset-loading" parameter is above 0.5: it refreshes itself when the load ends.
    virtual bool IsPresetLoading() = 0;
    virtual void ShowDestination(std::size_t slot, int destination) = 0;
    virtual void RemoveDest(int destination) = 0;
    virtual void UpdateSlotEnablement(std::size_t slot) = 0;
    virtual void UpdateHelpText() = 0;
    // Its signal "LockSrc" (source, 1 when its last slot is filled).
    virtual void EmitLockSrc(int source, int full) = 0;
    // The destination choices that give the real parameter of each row; none unlinks.
    virtual void SetDestinationChooser(const IModDestinationChoices* chooser) = 0;
};
} // namespace Veloran::JuceVeloranLib::Quillon
