#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Tutorials/TutorialTypes.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class ZoomableComponent;

enum class ZoneDragMode
{
    kNone = 0,
    kMove = 1,
    kRightEdge = 2,
    kBottomEdge = 3,
    kTopEdge = 4,
    kLeftEdge = 5,
};

namespace TutoZoneGeometry
{
// The area of the zone under the point (vy: the view's vertical position);
// a press tests body, right, bottom, top, left, the hover body, right,
// bottom, left, top.
ZoneDragMode AreaAt(const TutoZone& zone, juce::Point<int> point, int vy, bool press);
// The zone after a drag of (dx, dy) from the press, (lx, ly) already applied.
void Drag(TutoZone& zone, ZoneDragMode mode, int dx, int dy, int lx, int ly);
// The zone a drag-out from press to release adds; none for a release at the press point.
std::optional<TutoZone> DraggedOut(juce::Point<int> press, juce::Point<int> release, int vy);
} // namespace TutoZoneGeometry

// The overlay on which the tutorial author draws a step's zones
// ("tuto_zones_selection"): a drag on empty space adds a zone, a drag on a
// zone moves it or one of its edges, the right button offers "Delete" and
// the zone ids 1 to 9. It veils the editor outside the zones. The OpenGL
// pass reads a copy of the zones taken under a lock.
class TutoZoneSelection : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    explicit TutoZoneSelection(const std::string& name);
    ~TutoZoneSelection() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // The zones of the edited step; the editor repaints after assigning.
    std::vector<TutoZone> mZones;

    // The choice of the zone menu for the zone at index (1 Delete, 2 no id,
    // 3 to 11 the ids 1 to 9, 0 dismissed); false when the menu went on.
    bool ApplyMenuChoice(std::size_t index, int result);

    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGL() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    int ViewY() const;
    juce::RectangleList<int> VeilRegion() const;
    void OpenMenuFrom(std::size_t index, juce::Point<int> at);
    void Changed();

    ZoomableComponent* mZoomable = nullptr;
    bool mCreationPending = false;
    juce::Point<int> mPress;
    juce::Point<int> mLastOffset;
    std::size_t mDragTarget = 0;
    ZoneDragMode mDragMode = ZoneDragMode::kNone;

    struct Snapshot
    {
        std::vector<TutoZone> mZones;
        juce::RectangleList<int> mVeil;
        int mViewY = 0;
        int mWidth = 0;
        int mHeight = 0;
    };
    mutable std::mutex mSnapshotMutex;
    Snapshot mSnapshot;
};
} // namespace Veloran::JuceVeloranLib
