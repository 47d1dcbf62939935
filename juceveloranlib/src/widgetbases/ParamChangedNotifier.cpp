/*
 * Turns a burst of parameter changes into one signal. Create gathers the parameter ids and the
 * quiet time, UpdateViewFromModel reacts to each change, and timerCallback ends the burst. The two
 * share mSent: it is true from the first change until the timer fires, and while it is true no
 * signal goes out.
 */
#include "juceveloranlib/src/widgetbases/ParamChangedNotifier.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <limits>

namespace Veloran::JuceVeloranLib
{
ParamChangedNotifier::ParamChangedNotifier(const std::string& title,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<std::uint32_t>& ids)
    : IViewControlled(generator, ids, nullptr), ISmartComponentListener(title)
{
    RegisterSignal("oneParamChanged", &mOneParamChanged);
}

ParamChangedNotifier::~ParamChangedNotifier()
{
    stopTimer();
}

std::unique_ptr<ParamChangedNotifier> ParamChangedNotifier::Create(
    const XmlTools::Node* node, const std::string& title, DeclarativeUI::UIBuilderContext& context,
    DeclarativeUI::IParameterControllerGenerator* generator)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, title, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // The single id counts only when the list is empty, so a list takes precedence over it.
    if (ids.empty() && params.mId != DeclarativeUI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    auto notifier = std::make_unique<ParamChangedNotifier>(title, generator, ids);
    const double interval = DeclarativeUI::GetAttributeOrDefault<double>("timer-interval", node, nullptr,
                                                                         kDefaultIntervalMs, context.mNumericConstants);
    // The timer takes whole milliseconds; a quiet time of 0 or less would stop
    // it for good, so the shortest is 1 ms, and the longest the int's largest.
    notifier->mInterval =
        static_cast<int>(std::clamp(interval, 1.0, static_cast<double>(std::numeric_limits<int>::max())));
    return notifier;
}

void ParamChangedNotifier::UpdateViewFromModel(std::uint32_t)
{
    if (!mSent)
        DeclarativeUI::EmitSignal(&mOneParamChanged);
    mSent = true;
    // Restarting the countdown makes the interval run from the latest change: at 1500 ms, changes
    // at 0 and 1000 ms end the burst at 2500 ms.
    stopTimer();
    startTimer(mInterval);
}

void ParamChangedNotifier::timerCallback()
{
    // A juce::Timer repeats until stopped; one firing is enough to let the next change emit.
    stopTimer();
    mSent = false;
}
} // namespace Veloran::JuceVeloranLib
