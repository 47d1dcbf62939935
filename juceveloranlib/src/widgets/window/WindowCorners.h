#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class WindowResizerButton;

// The limits a corner drag keeps the parent within.
struct CornerSizeConstraints
{
    int mMinWidth = 0;
    int mMaxWidth = 0x3FFFFFFF;
    int mMinHeight = 0;
    int mMaxHeight = 0x3FFFFFFF;
    double mAspectRatio = 0.0; // 0: free

    // The proposed bounds within the limits, the ratio kept from the
    // parent's current size.
    juce::Rectangle<int> Apply(juce::Rectangle<int> proposed, juce::Rectangle<int> current) const;
};

// A grip in the bottom-right corner of its parent; follows the parent's size.
class WindowCornerBase : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    explicit WindowCornerBase(const std::string& name);
    ~WindowCornerBase() override;

    void UpdateAfterChildrenLoading() override;
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnResized(DeclarativeUI::SmartComponent* component) override;

    // The screen's room below the parent's top: the displays' joined area.
    int RoomBelowParent() const;

protected:
    // Sets the parent's size to the proposed one within the limits.
    void ResizeParent(juce::Rectangle<int> proposed);

    DeclarativeUI::SmartComponent* mParent = nullptr;
    CornerSizeConstraints mConstraints;
    juce::Rectangle<int> mPressedBounds;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The screen area in place of the displays' when set (none by default).
    static std::function<juce::Rectangle<int>()>& DisplayAreaOverride();
};

// "scalecornercomponent": scales the editor at a fixed ratio while dragged
// and selects the nearest resolution when released.
class ScaleCornerComponent : public WindowCornerBase
{
public:
    ScaleCornerComponent(const std::string& name, std::vector<std::string> resizers, DeclarativeUI::UIBuilder* builder);
    ~ScaleCornerComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;

    struct ResolutionPick
    {
        std::string mName; // empty without resolutions
        double mDistance = std::numeric_limits<double>::infinity();
        double mRatio = 0.0; // the parent's width to the editor's reference width
    };
    // The resolution whose width ratio is nearest to the parent's.
    ResolutionPick PickResolution() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Puts the parent in its snapshot mode, or out of it ready for the next capture.
    void SetSnapshotMode(bool on);

    std::vector<std::string> mResizerNames;
    std::vector<WindowResizerButton*> mResizers;
    DeclarativeUI::UIBuilder* Builder() const { return mBuilderAlive.expired() ? nullptr : mBuilder; }

    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    std::weak_ptr<const bool> mBuilderAlive;
    int mReferenceWidth = 0;
    bool mPressed = false;
};

// "resizablecornercomponent": resizes the parent freely, at its ratio
// ("uniform"), only vertically or only horizontally, within limits.
class ResizableCornerComponent : public WindowCornerBase
{
public:
    enum class Mode
    {
        kFree,
        kUniform,
        kVertical,
        kHorizontal
    };

    ResizableCornerComponent(const std::string& name, Mode mode, int minWidth, int minHeight, int maxHeight);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;


private:
    Mode mMode;
    int mMinWidthAttribute;
    int mMinHeightAttribute;
    int mMaxHeightAttribute;
    std::string mAttachedComponent;
    bool mPressed = false;
};
} // namespace Veloran::JuceVeloranLib
