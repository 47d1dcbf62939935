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
// The keyboard zones of the slots of a sample memory that hold a sample
// ("keymapview"): one row of six cells, or with "split" two rows of three,
// each zone lettered "A" to "F" and running to the next filled cell.
// Message thread.
class KeyMapView : public DeclarativeUI::SmartComponent, public MultiSampleMemory::Listener
{
public:
    KeyMapView(const std::string& name, MultiSampleMemory* memory, std::int64_t slot, bool split);
    ~KeyMapView() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void OnSampleChanged(std::int64_t slot) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool mSplit = false;
    std::array<bool, 12> mFlags{};
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
