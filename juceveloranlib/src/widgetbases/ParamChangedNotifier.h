#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A non-visual action that turns a burst of changes of its parameters into
// one "oneParamChanged" signal: the first change emits at once, the next
// ones stay silent until the parameters have been quiet for the interval
// ("param_changed_notifier"). Message thread.
class ParamChangedNotifier : public DeclarativeUI::IViewControlled,
                             public DeclarativeUI::ISmartComponentListener,
                             public DeclarativeUI::Signals,
                             public juce::Timer
{
public:
    static constexpr int kDefaultIntervalMs = 1500;

    ParamChangedNotifier(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<std::uint32_t>& ids);
    ~ParamChangedNotifier() override;

    static std::unique_ptr<ParamChangedNotifier> Create(const XmlTools::Node* node, const std::string& title,
                                                        DeclarativeUI::UIBuilderContext& context,
                                                        DeclarativeUI::IParameterControllerGenerator* generator);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void timerCallback() override;
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}


private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool mSent = false;
    int mInterval = kDefaultIntervalMs;
    boost::signals2::signal<void()> mOneParamChanged;
};
} // namespace Veloran::JuceVeloranLib
