#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/Tutorials/TutorialTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::TutoEditor
{
// The slot codes of a step's substeps.
constexpr std::int32_t kSlotSwitchOn = 1;
constexpr std::int32_t kSlotSwitchOff = 2;

// The editor's model of one step, that is of one "screen" element of the
// edited tutorial: read from the element, changed by the views, written
// back before a save. The element belongs to the editor's document. Zones
// are held in the zone overlay's pixels: the scale source gives its GUI
// scale (1 when there is none).
class StepController
{
public:
    using ScaleSource = std::function<float()>;

    // Throws std::invalid_argument or std::out_of_range for a zone
    // coordinate that is no decimal integer.
    StepController(std::int32_t id, XmlTools::Node* element, ScaleSource scale);
    // A new step with a new "screen" element, not yet linked into the document.
    StepController(std::int32_t id, XmlTools::Document& document, ScaleSource scale);

    void WriteComponentsAndListeners(XmlTools::Document& document);
    void SetPreset(const std::string& path, XmlTools::Document& document);

    std::int32_t mId = 0;
    std::vector<std::string> mComponents;
    std::vector<std::string> mListeners;
    std::map<std::string, std::int32_t> mSignals;
    XmlTools::Node* mNode = nullptr;
    std::vector<TutorialText> mTexts;
    std::vector<TutoZone> mZones;
    std::string mTitle;
    std::string mPreset;

private:
    float Scale() const;

    ScaleSource mScale;
};
} // namespace Veloran::JuceVeloranLib::TutoEditor
