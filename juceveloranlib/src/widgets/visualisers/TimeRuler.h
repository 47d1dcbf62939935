#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/widgetbases/ITimeRuler.h"

#include <boost/signals2.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A horizontal time ruler ("timeruler") that is itself the zoomable strip:
// zooming widens it past its parent (width = visible width x zoom) and
// scrolling moves it to negative x; a drag in its zone scrolls
// (horizontally) or zooms (vertically). Followers hear the visible part of
// the span through "ZoomChanged". Message thread.
class TimeRuler : public DeclarativeUI::SmartComponent, public ITimeRuler
{
public:
    static const std::vector<float> kDefaultZoomLevels;

    struct TickSteps
    {
        float mTick = 1.0f;
        float mLabel = 1.0f;
        bool mSparse = false;
    };

    TimeRuler(const std::string& name, float maxTime, int rulerHeight, float defaultZoom);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // The tick and label steps for pixelsPerUnit and a label width.
    static TickSteps ChooseSteps(const std::vector<float>& levels, double pixelsPerUnit, double labelWidth);
    // "%.f" for whole times, "%.2f" for quarters, else "%.3f".
    static std::string LabelText(double time);
    // The levels of a "specific-zoom-levels" text; empty when it does not
    // match. A level beyond a float's range throws std::out_of_range.
    static std::vector<float> ParseZoomLevels(const std::string& text);

    void ApplyZoom(float factor);
    void ScrollBy(int dx);
    void ResetToZoom(float zoom);
    void NotifyZoomChanged();
    void SetMaxTime(float time);
    void NewZoom(double visible, double start);
    void AutoZoom(double fraction);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    float GetMaxTime() const { return mMaxTime; }
    int GetVisibleWidth() const override { return mVisibleWidth; }
    // The scroll offset is the press anchor in the parent, which every
    // scroll step moves with the ruler so a later zoom keeps its point.
    int GetScrollOffset() const override { return mAnchorPixel; }
    void SetScrollOffset(int offset) override { mAnchorPixel = offset; }

protected:
    // What the musical rulers built on this one set and read.
    void SetMaxZoom(int zoom) { mMaxZoom = std::max(1, zoom); }
    void SetZoomReset(bool reset, bool automatic)
    {
        mZoomReset = reset;
        mAutoZoomResetEnabled = automatic;
    }
    float GetZoneRatio() const { return mZoneRatio; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    juce::Point<int> DragPoint(const juce::MouseEvent& event, bool& onDisplay) const;

    boost::signals2::signal<void(double, double)> mZoomChanged;
    boost::signals2::signal<void()> mAutoZoomReset;
    float mMaxTime = 0.0f;
    float mZoneRatio = 1.0f;
    int mRulerHeight = 0;
    int mVisibleWidth = 0;
    float mZoom = 1.0f;
    float mAnchorFraction = 0.0f;
    int mAnchorPixel = 0;
    int mLastDragX = 0;
    int mLastDragY = 0;
    bool mArmed = false;
    int mLastHeight = 0;
    int mLastWidth = 0;
    bool mDragging = false;
    bool mZoomReset = false;
    bool mAutoZoomResetEnabled = false;
    float mDefaultZoom = 1.0f;
    int mMaxZoom = 256;
    float mMinTimeInterval = -1.0f;
    bool mDisplayMouse = true;
    std::vector<float> mZoomLevels = kDefaultZoomLevels;
    bool mLastGestureWasZoom = true;
    bool mZoomInProgress = false;
    bool mNotifying = false;
    juce::Point<float> mPressScreen;
};
} // namespace Veloran::JuceVeloranLib
