#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A horizontal ruler that shows and controls the visible part [start, end]
// of a zoomable view's 0..1 axis ("zoomruler"): ticks and labels for the
// values 0..max value of that part, a sideways drag pans, a drag up or down
// zooms around where the drag began. Every change is told with "ZoomChanged"
// (width, start). Message thread.
class ZoomRuler : public DeclarativeUI::SmartComponent
{
public:
    // One tick of the ruler as painted.
    struct Tick
    {
        double mValue = 0.0;
        int mX = 0;
        bool mLabelled = false;
        std::string mText;
    };

    explicit ZoomRuler(const std::string& name);

    static std::unique_ptr<ZoomRuler> Create(const XmlTools::Node* node, const std::string& name,
                                             DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    // The slots.
    void NewZoom(double width, double start);
    void ResetZoom();
    void SetMaxValue(double value);

    // The drag steps, in the ruler's pixels.
    void Press(int x, int y);
    void DragTo(int x, int y);

    // The ticks the ruler paints at its size for a label width (pixels).
    std::vector<Tick> ComputeTicks(int labelWidth) const;
    // The width of the widest label, as paint measures it.
    int LabelWidth() const;


    // The step table of the ticks.
    static const std::vector<double>& StepTable();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Announce();

    double mStart = 0.0;
    double mEnd = 1.0;
    double mAnchor = 0.0;
    int mLastX = 0;
    int mLastY = 0;
    float mMaxValue = 10.0f;
    double mMinRange = 1.0 / 512.0;
    bool mDisplayMouse = false;
    juce::Point<float> mDragStartScreen;
    boost::signals2::signal<void(double, double)> mZoomChanged;
};
} // namespace Veloran::JuceVeloranLib
