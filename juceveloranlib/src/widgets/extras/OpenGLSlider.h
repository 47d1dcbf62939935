#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/Slider.h"
#include "juceveloranlib/src/widgets/extras/OpenGLKnobGeometry.h"

#include <mutex>

namespace Veloran::JuceVeloranLib
{
// The knob of "opengl_knob": a Slider in every gesture and binding, drawn
// as ring sectors with OpenGL, or in software where OpenGL does not draw it.
// The OpenGL thread reads only the look taken on the message thread, under
// mLookLock.
class OpenGLSlider : public Slider
{
public:
    OpenGLSlider(const std::string& name, const SliderAttributes& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId, juce::Colour disc,
                 bool bipolar);

    static std::unique_ptr<OpenGLSlider> Create(const XmlTools::Node* node, const std::string& name,
                                                IMidiAssignmentManager* midiManager,
                                                DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    void RenderOpenGL() override;
    void resized() override;

    // The look of the next frame, as the OpenGL thread will draw it.
    OpenGLKnobLook GetLook() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Message thread: the value, colours and learn state of the next frame.
    void RefreshLook();

    juce::Colour mDisc;
    bool mBipolar = false;
    mutable std::mutex mLookLock;
    OpenGLKnobLook mLook;
};
} // namespace Veloran::JuceVeloranLib
