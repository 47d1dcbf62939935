/*
 * Turns changes of modulation matrix parameters into slot changes on the strip views of the
 * affected source. The constructor takes the matrix size from the source and destination lists and
 * passes the cells' ids to Init. InitAfterAllGUILoaded then resolves the view names and files the
 * strips by source in mStrips; until it has run, updates find no strip and do nothing.
 * UpdateViewFromModel works out source and destination from a parameter id and forwards the value.
 * In the other direction, the strip of kChoosingSource gets this object as its chooser and can ask
 * it for the parameter behind a destination row.
 */
#include "juceveloranlib/src/widgets/instrument/ModStripNotifier.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/actions/ActionSupport.h"
#include "juceveloranlib/src/widgets/instrument/ParamChoiceDestinations.h"

#include <limits>

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;

// The order must follow the Role enum, whose values index mParamIds.
const std::array<std::string, ModStripNotifier::kRoleCount> ModStripNotifier::kRoleNames = {
    "current-mod-src", "current-mod-dest", "first-amount", "first-activated"};

namespace
{
// The matrix's block of one setting: S x D ids from first.
std::vector<std::uint32_t> Block(std::uint32_t first, int count)
{
    std::vector<std::uint32_t> ids;
    for (int k = 0; k < count; ++k)
        ids.push_back(first + static_cast<std::uint32_t>(k));
    return ids;
}
} // namespace

ModStripNotifier::ModStripNotifier(const std::string& title, UI::IParameterControllerGenerator* generator,
                                   const UI::ParamRoleSpecification& roles, std::vector<std::string> views,
                                   ParamChoice destinations, const std::vector<std::uint32_t>& selectorIds)
    : SmartComponent(title), IViewControlledWithParamList(generator, this, roles),
      ISmartComponentListener(title + "Listener"), ParamChoiceHandler<ModStripNotifier>(title),
      mViewNames(std::move(views)), mSelectorIds(selectorIds)
{
    mRootChoice = std::move(destinations);
    for (const Role role : {kSources, kDestinations, kFirstAmount, kFirstActivated})
        CheckRequiredParameter(title, role);
    // Entry 0 of both lists means none and has no matrix cell, so a list of 13 values gives 12
    // sources.
    mSources = GetParamNbDiscreteValues(mParamIds[kSources]) - 1;
    mDestinations = GetParamNbDiscreteValues(mParamIds[kDestinations]) - 1;
    // Without a source or a row the matrix arithmetic has no meaning (a division by S).
    if (mSources < 1 || mDestinations < 1)
        VELORAN_THROW(title + ": the source and destination lists need at least one entry besides none");
    mFirstAmount = mParamIds[kFirstAmount];
    mFirstActivated = mParamIds[kFirstActivated];
    const auto cells = static_cast<std::uint64_t>(mSources) * static_cast<std::uint64_t>(mDestinations);
    // The product is taken in 64 bits and compared with the room above the higher first id, so
    // that first + k in Block cannot wrap around to unrelated parameters.
    if (cells > std::numeric_limits<std::uint32_t>::max() - std::max(mFirstAmount, mFirstActivated))
        VELORAN_THROW(title + ": the modulation matrix does not fit the parameter ids");
    // One list per source, sized once here; the later lookups index it without a further check.
    mStrips.resize(static_cast<std::size_t>(mSources));
    std::vector<std::uint32_t> bound = Block(mFirstAmount, static_cast<int>(cells));
    const std::vector<std::uint32_t> activations = Block(mFirstActivated, static_cast<int>(cells));
    bound.insert(bound.end(), activations.begin(), activations.end());
    // Selector ids are bound along with the cells, but UpdateViewFromModel has no branch of its
    // own for them.
    bound.insert(bound.end(), selectorIds.begin(), selectorIds.end());
    Init(bound);
}

std::unique_ptr<ModStripNotifier> ModStripNotifier::Create(const XmlTools::Node* node, const std::string& title,
                                                           UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, title, context);
    std::vector<std::string> views;
    // Constants are substituted before the split, so one constant may stand for a whole list of
    // names. Empty names are dropped: "a,,b" gives a and b.
    if (const XmlTools::Attribute* attribute = UI::FindAttribute("views", node, nullptr))
        for (const std::string& name :
             ActionSupport::Split(UI::SubstituteConstants(UI::ValueOf(attribute), context.mStringConstants), ','))
            if (!name.empty())
                views.push_back(name);
    // Without a "choice" child the root stays empty and GetCount returns 0.
    ParamChoice root;
    std::vector<std::uint32_t> selectors;
    if (const XmlTools::Node* choice = UI::FindChildElement(node, "choice"))
        ParamChoice::ReadSubChoices(choice, title, context, root, selectors);
    UI::ParamRoleSpecification roles{kRoleCount, {kRoleNames.begin(), kRoleNames.end()}, params.mTitles, params.mIds};
    auto notifier = std::make_unique<ModStripNotifier>(title, context.mControllerGenerator, roles, std::move(views),
                                                       std::move(root), selectors);
    // The root has no selector of its own: its rows are checked one by one.
    for (const ParamChoice& row : notifier->mRootChoice.subChoices)
        notifier->checkSubChoices(row);
    return notifier;
}

// Resolves the names only now because the strips are looked up in the finished component tree. A
// null root, an unknown name or a component that is no IModStripTarget throws. The pointers kept
// in mStrips are not owned.
void ModStripNotifier::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    // Start from empty lists, so that a repeated call does not enter a strip twice and send it
    // every update twice.
    for (auto& strips : mStrips)
        strips.clear();
    for (const std::string& name : mViewNames)
    {
        UI::SmartComponent* found = root != nullptr ? root->FindChild(name, true) : nullptr;
        auto* strip = dynamic_cast<IModStripTarget*>(found);
        if (strip == nullptr)
            VELORAN_THROW("There is no ModStripView named '" + name + "'");
        // The index comes from the view's own attribute; this check keeps the access to mStrips
        // below in range.
        const int source = strip->GetSourceIndex();
        if (source < 0 || source >= mSources)
            VELORAN_THROW("The source index of the view is too big '" + name + "'");
        if (source == kChoosingSource)
            strip->SetDestinationChooser(this);
        // Several views may show the same source; they are all updated together.
        mStrips[static_cast<std::size_t>(source)].push_back(strip);
    }
}

std::uint32_t ModStripNotifier::GetParamId(std::size_t destination, const CurrentIndex& currentIndex) const
{
    return ParamChoiceDestinations::Follow(mRootChoice, destination, currentIndex);
}

// Handles an id from the amount block or the activation block and ignores others. The strips'
// caches are written even during a preset load, while the slots are left alone until the strip
// refreshes itself.
void ModStripNotifier::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto cells = static_cast<std::uint32_t>(mSources * mDestinations);
    // The cells run through the sources first: k = destination * S + source. With 12 sources, k =
    // 30 is source 30 % 12 = 6 and destination 30 / 12 = 2.
    const auto locate = [&](std::uint32_t first, int& source, int& destination) {
        const auto k = static_cast<int>(paramId - first);
        source = k % mSources;
        destination = k / mSources;
    };
    // The slot count is tested first, since slots - 1 would wrap around for a strip without slots.
    const auto lock = [](IModStripTarget& strip) {
        const std::size_t slots = strip.GetSlotCount();
        strip.EmitLockSrc(strip.GetSourceIndex(), slots > 0 && strip.IsSlotFilled(slots - 1) ? 1 : 0);
    };
    const auto slotShowing = [](IModStripTarget& strip, int destination) {
        for (std::size_t slot = 0; slot < strip.GetSlotCount(); ++slot)
            if (strip.IsSlotFilled(slot) && strip.GetSlotDestination(slot) == destination)
                return static_cast<int>(slot);
        return -1;
    };
    int source = 0;
    int destination = 0;
    // The lower bound has to be tested before the subtraction, which is unsigned and would wrap
    // for a smaller id.
    if (paramId >= mFirstAmount && paramId - mFirstAmount < cells)
    {
        locate(mFirstAmount, source, destination);
        for (IModStripTarget* strip : mStrips[static_cast<std::size_t>(source)])
        {
            // Step 0 of the destination list is its none entry.
            const bool hasDestination = ActionSupport::StepOf(GetParameterController(mParamIds[kDestinations])) != 0;
            const float value = GetParameterController(paramId).GetValue();
            strip->SetAmount(destination, value);
            if (strip->IsPresetLoading())
                continue;
            // 0.5 is the neutral amount and exactly representable as a float, so the comparison
            // can be exact. The route is removed only while a destination is selected.
            if (value == 0.5f)
            {
                if (hasDestination)
                    strip->RemoveDest(destination);
                continue;
            }
            // A route that already has a slot keeps it. Otherwise it takes the first free one, and
            // the break stops it from filling the rest. When no slot is free the route stays
            // unshown.
            if (slotShowing(*strip, destination) < 0)
                for (std::size_t slot = 0; slot < strip->GetSlotCount(); ++slot)
                    if (!strip->IsSlotFilled(slot))
                    {
                        strip->ShowDestination(slot, destination);
                        strip->UpdateHelpText();
                        break;
                    }
            lock(*strip);
        }
    }
    else if (paramId >= mFirstActivated && paramId - mFirstActivated < cells)
    {
        locate(mFirstActivated, source, destination);
        for (IModStripTarget* strip : mStrips[static_cast<std::size_t>(source)])
        {
            strip->SetActivated(destination, GetParameterController(paramId).GetValue() > 0.5f);
            if (strip->IsPresetLoading())
                continue;
            // A route without a slot has nothing to redraw; its activation bit was already stored
            // above.
            const int slot = slotShowing(*strip, destination);
            if (slot >= 0)
                strip->UpdateSlotEnablement(static_cast<std::size_t>(slot));
        }
    }
}
} // namespace Veloran::JuceVeloranLib::Quillon
