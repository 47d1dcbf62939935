#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/shapes/DispersionSlider.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class Combobox;
class Led;

// Per-voice offsets of several instrument parameters ("dispersion_panel"):
// the drop-down picks the parameter, whose block (one float per voice in a
// data parameter) the voice sliders show and edit; reset, export and import
// buttons; optional voice LEDs. Bound parameters: the discrete
// "Dispersion_ParameterSelection" with N items, the N blocks in item order,
// then optionally one LED parameter per voice. Message thread.
class DispersionPanel : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kSelectionName = "Dispersion_ParameterSelection";
    static constexpr int kMaxVoices = 1024;

    DispersionPanel(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles, int voices);
    ~DispersionPanel() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // A slider's value changed: unless the sliders are being loaded, the selected block takes them all.
    void SliderChanged();
    // A user's action on the sliders (a drag, the reset) is one gesture on the selected block.
    void BeginGesture();
    void EndGesture();
    void Reset();
    // The blocks as the export file holds them; false (nothing written) when the file cannot be written.
    bool ExportTo(const std::string& path);
    // The blocks that the file names; false when it cannot be read.
    bool ImportFrom(const std::string& path);

    // ---- Read by tests ----
    int GetSelected();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void LoadSliders();
    void WriteBlock(std::uint32_t id, const std::vector<float>& values);
    void Layout();

    std::uint32_t mSelectionId = kNoParam;
    std::vector<std::uint32_t> mBlockIds;
    std::vector<std::string> mBlockNames;
    std::vector<std::unique_ptr<DispersionSlider>> mSliders;
    std::vector<std::unique_ptr<Led>> mLeds;
    std::unique_ptr<Combobox> mSelection;
    std::unique_ptr<Button> mReset;
    std::unique_ptr<Button> mExport;
    std::unique_ptr<Button> mImport;
    bool mUpdating = false;
    std::uint32_t mGestureId = kNoParam;
    bool mBuilt = false;
};
} // namespace Veloran::JuceVeloranLib
