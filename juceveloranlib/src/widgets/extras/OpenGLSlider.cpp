/*
 * Shows a slider as a round knob, drawn either with OpenGL or with JUCE's own graphics.
 * RefreshLook gathers size, value, colours and learn state into one snapshot, and both drawing
 * paths work from a copy of it and the same sector list. mLookLock guards the snapshot, so a
 * renderer need not query the component while it changes. Whatever alters the picture must
 * therefore be followed by RefreshLook.
 */
#include "juceveloranlib/src/widgets/extras/OpenGLSlider.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/MidiAssignable.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <juce_opengl/juce_opengl.h>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

namespace
{
constexpr float kOutlineWidth = 4.0f;
} // namespace

OpenGLSlider::OpenGLSlider(const std::string& name, const SliderAttributes& attributes,
                           UI::IParameterControllerGenerator* generator, std::uint32_t paramId, juce::Colour disc,
                           bool bipolar)
    : Slider(name, attributes, generator, paramId), mDisc(disc), mBipolar(bipolar)
{
    SetOpenGLRendered(true);
}

std::unique_ptr<OpenGLSlider> OpenGLSlider::Create(const XmlTools::Node* node, const std::string& name,
                                                   IMidiAssignmentManager* midiManager, UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const SliderAttributes attributes = ReadSliderAttributes(node, context);
    // Without "disc_color" the disc gets JUCE's default colour, which is transparent black.
    const XmlTools::Attribute* discAttribute = UI::FindAttribute("disc_color", node, style);
    const juce::Colour disc =
        discAttribute == nullptr ? juce::Colour() : ZColour::ColourFromAttribute(discAttribute, context);
    // Any number other than 0 turns this on, 0.5 included.
    const bool bipolar =
        UI::GetAttributeOrDefault<double>("bipolar", node, style, 0.0, context.mNumericConstants) != 0.0;
    auto knob = std::make_unique<OpenGLSlider>(name, attributes, context.mControllerGenerator, FirstParamId(params),
                                               disc, bipolar);
    BindFromXml(node, name, midiManager, context, params, *knob);
    // Comes after the binding, so the first snapshot holds the position and learn state that the
    // binding leaves.
    knob->RefreshLook();
    return knob;
}

void OpenGLSlider::RefreshLook()
{
    // Filled as a local and copied under the lock in one go: a reader never gets a half-updated
    // look, and the lock is not held during the queries.
    OpenGLKnobLook look;
    look.mWidth = static_cast<float>(getWidth());
    look.mHeight = static_cast<float>(getHeight());
    look.mValue = GetParameterPosition();
    look.mBipolar = mBipolar;
    look.mDisc = mDisc;
    // Without an assignable the defaults remain, a transparent highlight and no outline.
    if (const MidiAssignable* assignable = MainAssignable())
    {
        look.mHighlight = assignable->GetOverlayColour();
        look.mOutline = assignable->IsAnyModeOn() && isShowing();
    }
    const std::lock_guard<std::mutex> lock(mLookLock);
    mLook = look;
}

OpenGLKnobLook OpenGLSlider::GetLook() const
{
    const std::lock_guard<std::mutex> lock(mLookLock);
    // Returns a copy, so the caller draws after the lock is released.
    return mLook;
}

void OpenGLSlider::UpdateViewFromModel(std::uint32_t paramId)
{
    // The base class goes first, so that the position read by RefreshLook is taken after its
    // update.
    Slider::UpdateViewFromModel(paramId);
    RefreshLook();
    repaint();
}

void OpenGLSlider::resized()
{
    Slider::resized();
    // RenderOpenGL builds its projection from the stored size, so an old snapshot would draw the
    // knob at the old scale.
    RefreshLook();
}

void OpenGLSlider::PaintBackground(juce::Graphics& g)
{
    // Painting follows every change of learn state and value: the next frame shows it.
    RefreshLook();
    SmartComponent::PaintBackground(g);
}

void OpenGLSlider::PaintWithoutOpenGL(juce::Graphics& g)
{
    const OpenGLKnobLook look = GetLook();
    for (const UI::RingSector& sector : OpenGLKnobGeometry::BuildSectors(look))
        UI::PaintRingSector(g, sector);
    if (look.mOutline)
    {
        // The frame's line is centred on the edges: half of it shows.
        g.setColour(juce::Colours::black);
        // drawRect keeps its line inside the rectangle, so a thickness of 4 / 2 = 2 matches the
        // visible half of the line in RenderOpenGL.
        g.drawRect(juce::Rectangle<float>(look.mWidth, look.mHeight), kOutlineWidth / 2.0f);
    }
}

void OpenGLSlider::RenderOpenGL()
{
    // One copy serves the whole frame, so projection, sectors and outline agree even if the look
    // changes meanwhile.
    const OpenGLKnobLook look = GetLook();
    glMatrixMode(GL_PROJECTION);
    // glOrtho multiplies the current matrix, so without this reset the projections would pile up
    // from frame to frame.
    glLoadIdentity();
    // y down, as the component's coordinates.
    glOrtho(0.0, look.mWidth, look.mHeight, 0.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const UI::RingSector& sector : OpenGLKnobGeometry::BuildSectors(look))
        UI::DrawGLRingSector(sector);
    if (look.mOutline)
    {
        glLineWidth(kOutlineWidth);
        glColor4ub(0, 0, 0, 255);
        // The loop closes itself from the last corner back to the first, so four points suffice.
        glBegin(GL_LINE_LOOP);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(0.0f, look.mHeight);
        glVertex2f(look.mWidth, look.mHeight);
        glVertex2f(look.mWidth, 0.0f);
        glEnd();
        // Line width is state of the context; left at 4 it would thicken lines drawn later.
        glLineWidth(1.0f);
    }
}
} // namespace Veloran::JuceVeloranLib
