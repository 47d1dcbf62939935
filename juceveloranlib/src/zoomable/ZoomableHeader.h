#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/zoomable/VeloranViewport.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class ZoomableComponent;

// "zoomableheader": a child of a zoomable container that stays on one edge of
// its viewport while the content scrolls; a top or bottom header follows the
// content horizontally, a left or right one vertically. Message thread.
class ZoomableHeader : public DeclarativeUI::SmartComponent, public VeloranViewport::IListener
{
public:
    enum Edge
    {
        kTop = 1,
        kBottom = 2,
        kLeft = 4,
        kRight = 8,
    };

    ZoomableHeader(const std::string& name, int fixedEdge);
    ~ZoomableHeader() override;

    static std::unique_ptr<ZoomableHeader> Create(const XmlTools::Node* node, const std::string& name,
                                                  DeclarativeUI::UIBuilderContext& context);

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void VisibleAreaChanged(const juce::Rectangle<int>& area) override;
    // Places the header for the viewport's current scroll position.
    void Place();

    int GetFixedEdge() const { return mFixedEdge; }

    int mBaseX = 0;
    int mBaseY = 0;
    int mFixedEdge;
    ZoomableComponent* mParentZoomable = nullptr;

private:
    // The size the GUI description gives, at scale 1.
    juce::Point<double> DescribedSize() const;
};
} // namespace Veloran::JuceVeloranLib
