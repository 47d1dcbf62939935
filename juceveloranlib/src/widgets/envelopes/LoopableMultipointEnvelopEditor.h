#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The multi-segment envelope of "loopablemultisegment": a loop start and a
// loop end point index, each bound to a parameter, shown either as a loop
// (two pins at the top that snap to points, a tinted region) or as a sustain
// point (the loop end point drawn with its image). The indices stay valid
// while points are added, removed and moved. Message thread.
class LoopableMultipointEnvelopEditor : public BasicMultiPointEnvelopEditor
{
public:
    // A pin at the top of the area; a horizontal drag moves it to the nearest point.
    class LooperPin : public DeclarativeUI::SmartComponent
    {
    public:
        LooperPin(const std::string& name, int pinIndex, LoopableMultipointEnvelopEditor& editor);
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;

        int mPinIndex;
        int mPressX = 0;

    private:
        LoopableMultipointEnvelopEditor& mEditor;
    };

    LoopableMultipointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                    const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles,
                                    IPresetManager* presets);
    ~LoopableMultipointEnvelopEditor() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context,
                                                                 IPresetManager* presets);

    virtual void LoopEndChanged();
    virtual void SetLoopEnd(int index, bool notify);

    int AddPoint(int px, int py, float tensionBefore, float tensionAfter, bool notify) override;
    void RemovePoint(int i, bool notify) override;
    void GetEditorAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    void ReadRoles() override;
    void SetNbPoints(int n) override;
    void NotifyPointMoved(int i) override;
    void SetStatus(int status) override;
    void UpdateAfterChildrenLoading() override;
    void PaintDebugFrame(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void PointDoubleClicked(DraggablePoint& point, int index, const juce::MouseEvent& event) override;
    void UpdateViewFromModel(std::uint32_t id) override;

    void SetLoopShown(bool on);
    void PlacePin(int pin);
    void DragPin(int pin, int x);

    int mDraggedPin = -1;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void WriteIndex(std::uint32_t id, int index);
    int CentreOf(int i) const;
    int MaxLoopEnd() const { return mLoopOnLastPoint ? mCount - 1 : mCount - 2; }
    // One undo step and one gesture around a pin drag or a sustain choice.
    void BeginPinEdit() { BeginUserEdit(); }
    void EndPinEdit() { EndUserEdit(); }

    std::array<std::unique_ptr<LooperPin>, 2> mPins;
    std::uint32_t mLoopStartParam = kNone;
    std::uint32_t mLoopEndParam = kNone;
    std::uint32_t mDisplayParam = kNone;
    int mLoopStart = 0;
    int mLoopEnd = 1;
    bool mLoopShown = false;
    bool mSupportEmptyLoop = false;
    bool mLoopOnLastPoint = false;
    float mPinSize = 0.07f;
    juce::Colour mPinColour{0x00000000u};
    juce::Colour mLoopColour{0x00000000u};
};
} // namespace Veloran::JuceVeloranLib
