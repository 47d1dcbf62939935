#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::LumoraShared
{
// A ring open at the bottom with one lettered sector per slot of a sample
// memory that holds a sample ("sampleringview"), slots "A" to "F". Message
// thread.
class SampleRingView : public DeclarativeUI::SmartComponent, public MultiSampleMemory::Listener
{
public:
    static constexpr std::size_t kSlots = 6;

    SampleRingView(const std::string& name, MultiSampleMemory* memory, std::int64_t slot);
    ~SampleRingView() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void OnSampleChanged(std::int64_t slot) override;
    // The ring replaces the drawable's own background.
    void PaintBackground(juce::Graphics& g) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    int mFilledCount = 0;
    std::array<bool, kSlots> mFilled{};
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
