/*
 * Turns a horizontal slide into a parameter value around 0.5 and draws a marker for it. A press
 * opens one edit, drags write values inside it, and the release writes 0.5 before closing it. The
 * press, drag and release flags decide where the marker is drawn, while a one-shot timer hides it
 * once the parameter rests.
 */
#include "juceveloranlib/src/widgets/misc/Ribbon.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "Ribbon.cpp";
constexpr float kRest = 0.5f;
constexpr int kHideMs = 1000;
} // namespace

Ribbon::Ribbon(const std::string& name, UI::IParameterControllerGenerator* generator, std::uint32_t id)
    : SmartComponent(name), IViewControlled(generator, id, this)
{}

std::unique_ptr<UI::SmartComponent> Ribbon::Create(const XmlTools::Node* node, const std::string& name,
                                                   UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const XmlTools::Attribute* image = node->first_attribute("image");
    if (image == nullptr)
        throw CException("Attribute (image) required not defined", kSource, __LINE__);
    const std::string file = UI::SubstituteConstants(XmlTools::ValueOf(image), context.mStringConstants);
    auto ribbon = std::make_unique<Ribbon>(name, context.mControllerGenerator, params.mId);
    // A name that is empty after substitution loads nothing and is no error; any other name must
    // load.
    if (!file.empty() && !ribbon->SetDrawableImage("image", file, true))
        throw CException("Can't find image " + file + " for ribbon " + name, kSource, __LINE__);
    return ribbon;
}

float Ribbon::Value()
{
    return GetParamCount() == 0 ? kRest : GetParameterController(kNoParam).GetValue();
}

// The tolerance lets a value that is nearly 0.5 count as rest: 0.50005 does, 0.5002 does not.
bool Ribbon::AtRest()
{
    return std::abs(Value() - kRest) < 0.0001f;
}

int Ribbon::ImageWidth() const
{
    const juce::Image& image = GetDrawableImage("image");
    return image.isValid() ? image.getWidth() : 0;
}

void Ribbon::mouseDown(const juce::MouseEvent& event)
{
    if (GetParamCount() == 0)
        return;
    if (!mEditing)
        GetParameterController(kNoParam).BeginEdit();
    mEditing = true;
    mShown = true;
    mPressed = true;
    const double width = getWidth();
    mPressX = juce::roundToInt(event.position.x);
    // Presses within 2 % of an edge snap to it. At 201 pixels the margin is 4.02, so 4 becomes 0
    // and 197 becomes 201.
    if (mPressX <= 0.02 * width)
        mPressX = 0;
    else if (mPressX >= width - 0.02 * width)
        mPressX = getWidth();
    repaint();
}

void Ribbon::mouseDrag(const juce::MouseEvent& event)
{
    const int span = getWidth() - 1;
    if (!mEditing || span < 1)
        return;
    mDragging = true;
    const int x = std::clamp(event.getPosition().x, 0, span);
    // Scales the position so that the marker stays inside the strip: with a span of 200 and a
    // 20-pixel image, x = 200 gives 180.
    mDragX = static_cast<int>(x - ImageWidth() * x / static_cast<double>(span));
    // A press snapped to the far edge could reach a hair below 0.
    const double value = (span + x - mPressX) * 0.5 / span;
    SetParamValue(kNoParam, std::clamp(value, 0.0, 1.0), true);
}

void Ribbon::mouseUp(const juce::MouseEvent&)
{
    if (!mEditing)
        return;
    mDragging = false;
    mPressed = false;
    mReleased = true;
    repaint();
    // The return to rest is written before EndEdit, so it belongs to the same gesture as the
    // slide.
    SetParamValue(kNoParam, kRest, false);
    GetParameterController(kNoParam).EndEdit();
    mEditing = false;
    startTimer(kHideMs);
}

void Ribbon::UpdateViewFromModel(std::uint32_t)
{
    mShown = true;
    mReleased = false;
    // A finger on the strip holds off the hide timer, even while the value is at rest.
    if (!mDragging && !mPressed && AtRest())
    {
        startTimer(kHideMs);
        return;
    }
    repaint();
}

void Ribbon::timerCallback()
{
    stopTimer();
    if (mPressed)
        return;
    // Away from rest the marker stays; the next update that finds the parameter at rest starts the
    // timer again.
    if (AtRest())
    {
        mShown = false;
        mPressX = -1;
        repaint();
    }
}

// The finger's position wins while dragging, then the press point, then the parameter value. All
// three map the span onto the span less the image width, so 0 is flush left and the far end flush
// right.
int Ribbon::MarkerLeft()
{
    const int span = std::max(getWidth() - 1, 1);
    const int iw = ImageWidth();
    if (mDragging)
        return mDragX;
    if (mPressed || mReleased)
    {
        const int p = std::clamp(mPressX, 0, span);
        return static_cast<int>(p - iw * p / static_cast<double>(span));
    }
    const float v = Value();
    return static_cast<int>(static_cast<float>(span) * v - static_cast<float>(iw) * v);
}

void Ribbon::PaintBackground(juce::Graphics& g)
{
    const juce::Image& image = GetDrawableImage("image");
    if (!mShown || !image.isValid())
        return;
    const int h = getHeight();
    g.drawImage(image, MarkerLeft(), 0, h, h, 0, 0, image.getWidth(), image.getHeight());
}
} // namespace Veloran::JuceVeloranLib
