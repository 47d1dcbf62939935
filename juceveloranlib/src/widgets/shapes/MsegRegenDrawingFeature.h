#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "juceveloranlib/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;

// Two tools over a multi-segment envelope editor. Random regeneration: when
// "Regen On" switches on, every point gets a random target level, and
// "Regen Amount" blends every point between its level at switch-on and its
// target. Grid drawing: while "Drawing Tool" is non-zero, dragging paints a
// step or ramp into each grid column passed (four points per column); a
// right-button drag selects a band whose points are deleted on release.
// "regen-drawing_multisegment", "regen-drawing_loopablemultisegment".
// The editor tells it of every point added, removed or placed, so it keeps
// the pixel centres the band and the columns are hit-tested against.
template <class Editor>
class MsegRegenDrawingFeature : public Editor, public IMultiPointEnvelopeEditor::EnvelopeListener
{
public:
    static constexpr std::uint32_t kNone = Editor::kNone;

    MsegRegenDrawingFeature(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                            const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles,
                            IPresetManager* presets);
    ~MsegRegenDrawingFeature() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context,
                                                                 IPresetManager* presets);

    void GetEditorAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;
    void PaintDebugFrame(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // The editor's notices.
    void PointAdded(int index) override;
    bool CanRemovePoint(int index) override;
    void PointMoved(DraggablePoint& point, int index) override;

    // New random targets from the current levels.
    void Regenerate();
    // The four points of the grid column under the event, shaped by the drawing tool.
    void DrawAt(const juce::MouseEvent& event);
    // A point component's centre; (-1, -1) for an index outside the points.
    juce::Point<int> GetPointCentre(int i) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool Bound(std::uint32_t id) { return id != kNone && this->GetParamIdxFromId(id) >= 0; }
    float Value(std::uint32_t id);
    void ApplyAmount(float amount);
    void ShowToolCursor();
    void BuildCursors();
    void BuildColumn(int column, int left, int right);
    void RebuildCentres();
    // The kept centre of point i; (-1, -1) outside the list.
    juce::Point<int> KeptCentre(int i) const;

    std::uint32_t mRegenOnParam = kNone;
    bool mRegenOn = false;
    std::uint32_t mRegenAmountParam = kNone;
    float mLastAmount = 0.0f;
    std::vector<float> mBase;
    std::vector<float> mTarget;
    std::mt19937 mRandom;
    std::uint32_t mDrawingToolParam = kNone;
    int mDrawingTool = 0;
    std::vector<juce::Point<int>> mCentres;
    int mDrawnColumn = -1;
    std::vector<int> mColumnPoints;
    juce::Rectangle<int> mBand;
    int mPressX = 0;
    juce::Image mPencilImage;
    juce::MouseCursor mPencilCursor;
    juce::MouseCursor mBandCursor;
    juce::Colour mCursorColour = juce::Colours::white;
};

extern template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
extern template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;
} // namespace Veloran::JuceVeloranLib
