#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// A waiting indicator: the text of its drawable (an icon glyph, as a rule)
// turns about its centre, one turn per period, while it spins and is
// visible ("spinner"; dialogs and the store views make it directly). Message
// thread.
class Spinner : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr int kTickMs = 20;

    // A period that is not above 0 gives a spinner that does not turn.
    Spinner(const std::string& name, double periodSeconds);
    ~Spinner() override;

    // "period" is required and must be above 0.
    static std::unique_ptr<Spinner> Create(const XmlTools::Node* node, const std::string& name,
                                           DeclarativeUI::UIBuilderContext& context);

    // The "SetSpinning" slot.
    void SetSpinning(int on);
    // The period the step was made from (0 for a spinner that does not turn).
    double GetPeriodSeconds() const;

    void visibilityChanged() override;
    void timerCallback() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool mSpinning = true;
    float mStep;
};
} // namespace Veloran::JuceVeloranLib
