#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"
#include "juceveloranlib/src/widgets/samples/SampleMarker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The sample markers ("gyx-samplemarker") with snapping: while its "ZC Snap"
// parameter is on, every dragged marker lands on the nearest zero crossing
// of the slot's sample in a sample memory. Message thread.
class GYXSampleMarker : public MultiSampleMemory::Listener, public SampleMarker
{
public:
    static constexpr const char* kSnapTitle = "ZC Snap";

    GYXSampleMarker(const std::string& name, MultiSampleMemory* memory, std::int64_t slot,
                    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids,
                    const std::vector<std::string>& titles);
    ~GYXSampleMarker() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    // Every position a drag computes passes here.
    float ClampNormalized(float position) override { return SnapPosition(position); }
    float SnapPosition(float position);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::int32_t mSnapRole = -1;
    bool mSnapOn = false;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
