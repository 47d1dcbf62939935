/*
 * Shows five freely placed points joined by four segments inside a unit square that is turned to
 * stand on a corner. Each point has its own x and y parameter, and UpdatePoints caches them for
 * painting and hit testing. A press picks the nearest point and opens host gestures, drags write
 * its coordinates and, if asked for, four corner weights, and the release closes the gestures.
 * Slots set from outside choose which segment is painted in the highlight colour.
 */
#include "juceveloranlib/src/widgets/curves/EnvelopeMixer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/curves/CurveParams.h"
#include "juceveloranlib/src/widgets/curves/EnvelopeGestures.h"

#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/curves/EnvelopeMixer";
// About -45 degrees in radians. Turning a unit square by that much makes it 1.414 wide, so kShrink
// brings it back to a width of 1 and kGrow undoes this on the way back.
constexpr float kAngle = -0.78537899f;
constexpr float kShrink = 0.70710677f;
constexpr float kGrow = 1.4142135f;
const char* const kEntryNames[10] = {"X0", "Y0", "X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4"};
// The order matters: Create stores the picture of suffix i under the image path followed by i, and
// PaintBackground computes that same i from the point's number.
const char* const kImageSuffixes[10] = {"0Off.png", "0On.png",  "1Off.png", "1On.png",  "2Off.png",
                                        "2On.png",  "3Off.png", "3On.png",  "4Off.png", "4On.png"};
} // namespace

std::unique_ptr<UI::SmartComponent> EnvelopeMixer::Create(const XmlTools::Node* node, const std::string& name,
                                                          UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    // The first ten entries are mandatory, which lets the mouse handlers fetch their controllers
    // without testing for kNoParam. The weights in entries 10 to 13 are not checked here.
    for (std::size_t i = 0; i < 10; ++i)
        if (i >= params.mIds.size() || params.mIds[i] == kNoParam)
            throw CException(std::string("EnvelopeMixer::Create : unable to find parameter attached to ") +
                                 kEntryNames[i],
                             kSource, __LINE__);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    Attributes a;
    a.mImagePath = UI::GetAttributeOrDefault("img-path", node, style, "", context.mStringConstants);
    a.mMousePrecision = EnvelopeGestures::ReadPrecision(node, style, "mouse-precision", -1);
    a.mFinePrecision = EnvelopeGestures::ReadPrecision(node, style, "mouse-precision-finetune", -5);
    if (const XmlTools::Attribute* found = UI::FindAttribute("line-color", node, style))
        a.mLineColour = ZColour::ColourFromAttribute(found, context);
    if (const XmlTools::Attribute* found = UI::FindAttribute("hl-line-color", node, style))
        a.mHighlightColour = ZColour::ColourFromAttribute(found, context);
    if (const XmlTools::Attribute* found = UI::FindAttribute("compute-coeff", node, style))
        a.mComputeCoefficients = XmlTools::ParseBool(XmlTools::ValueOf(found), name, "compute-coeff");
    auto mixer = std::make_unique<EnvelopeMixer>(name, context.mControllerGenerator, params.mIds, a);
    if (!a.mImagePath.empty())
        for (int i = 0; i < 10; ++i)
        {
            const std::string file = a.mImagePath + kImageSuffixes[i];
            const std::string entry = a.mImagePath + std::to_string(i);
            // The path has to be registered before the image can be asked for under its entry
            // name. Testing it at once makes a picture that cannot be loaded fail while the widget
            // is built, and not when it is painted.
            mixer->SetDrawableImagePath(entry, file);
            if (!mixer->GetDrawableImage(entry).isValid())
                throw CException("Can't find image " + file + " for envelopemixer " + name, kSource, __LINE__);
        }
    return mixer;
}

EnvelopeMixer::EnvelopeMixer(const std::string& name, UI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& ids, const Attributes& attributes)
    : SmartComponent(name), IViewControlled(generator, ids, this), mIds(ids), mAttributes(attributes)
{
    UpdatePoints();
    for (int s = 1; s <= 4; ++s)
    {
        // s is captured by value, so each slot keeps its own segment number; segment 1 uses flag
        // 0. The flags are independent, and switching one on does not clear the others.
        RegisterSlot<void()>("segment-" + std::to_string(s) + "-hl", [this, s] {
            mHighlights[static_cast<std::size_t>(s - 1)] = true;
            repaint();
        });
        RegisterSlot<void()>("segment-" + std::to_string(s) + "-no-hl", [this, s] {
            mHighlights[static_cast<std::size_t>(s - 1)] = false;
            repaint();
        });
    }
    mClickOnMouseDown = true;
    repaint();
}

std::uint32_t EnvelopeMixer::Entry(int entry) const
{
    return CurveParams::IdAt(mIds, entry);
}

float EnvelopeMixer::Read(int entry)
{
    return CurveParams::ReadAt(*this, mIds, entry);
}

void EnvelopeMixer::Write(int entry, float value)
{
    CurveParams::WriteAt(*this, mIds, entry, value);
}

void EnvelopeMixer::UpdatePoints()
{
    // Coordinates are absolute here, so moving one point leaves the others alone. Point 3 has k =
    // 2 and reads entries 4 and 5.
    for (int k = 0; k < 5; ++k)
        mPoints[static_cast<std::size_t>(k)] = {Read(2 * k), Read(2 * k + 1)};
}

void EnvelopeMixer::UpdateViewFromModel(std::uint32_t)
{
    UpdatePoints();
    repaint();
}

void EnvelopeMixer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const juce::Image& image = GetDrawableImage(mAttributes.mImagePath + "0");
    const bool sized = !mAttributes.mImagePath.empty() && image.isValid() && getWidth() > 0 && getHeight() > 0;
    // Pictures are remembered as a share of the component's size at loading, so they scale with it
    // later. A picture 20 wide in a component 200 wide gives 0.1, and is drawn 40 wide once the
    // component is 400. Without a usable picture or size the ratio is 0, which also avoids a
    // division by zero.
    mImageWidthRatio = sized ? static_cast<float>(image.getWidth()) / static_cast<float>(getWidth()) : 0.0f;
    mImageHeightRatio = sized ? static_cast<float>(image.getHeight()) / static_cast<float>(getHeight()) : 0.0f;
}

juce::Point<int> EnvelopeMixer::ValueToPixel(juce::Point<float> value) const
{
    const float c = std::cos(kAngle);
    const float s = std::sin(kAngle);
    // Rotates about the centre (0.5, 0.5) and shrinks. The corner (0, 0) goes to the middle of the
    // left side, (1, 0) to the top, (1, 1) to the right and (0, 1) to the bottom.
    const float u = 0.5f + kShrink * (c * (value.x - 0.5f) - s * (value.y - 0.5f));
    const float v = 0.5f + kShrink * (s * (value.x - 0.5f) + c * (value.y - 0.5f));
    // A margin of 0.08 on each side makes the full span 1.16, leaving room for handles at the
    // corners. At a width of 117, u = 0 gives 0.08 / 1.16 * 116 + 0.5 = 8.5, so pixel 8.
    return {static_cast<int>((u + 0.08f) / 1.16f * static_cast<float>(getWidth() - 1) + 0.5f),
            static_cast<int>((v + 0.08f) / 1.16f * static_cast<float>(getHeight() - 1) + 0.5f)};
}

juce::Point<float> EnvelopeMixer::PixelToValue(juce::Point<float> pixel) const
{
    const auto w = static_cast<float>(std::max(1, getWidth()));
    const auto h = static_cast<float>(std::max(1, getHeight()));
    // Undoes the steps of ValueToPixel in reverse: margin first, then the opposite rotation and
    // the growth. The middle of the left side, u = 0 and v = 0.5, comes back as (0, 0). Positions
    // outside the diamond give values outside 0 to 1, and Dragged limits what is written.
    const float u = pixel.x / w * 1.16f - 0.08f;
    const float v = pixel.y / h * 1.16f - 0.08f;
    const float c = std::cos(-kAngle);
    const float s = std::sin(-kAngle);
    return {0.5f + kGrow * (c * (u - 0.5f) - s * (v - 0.5f)), 0.5f + kGrow * (s * (u - 0.5f) + c * (v - 0.5f))};
}

int EnvelopeMixer::DrawnHighlight() const
{
    // Several flags can be on at once, but the lowest segment wins; 0 matches no segment, so
    // nothing is highlighted.
    for (int s = 1; s <= 4; ++s)
        if (IsHighlighted(s))
            return s;
    return 0;
}

void EnvelopeMixer::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const juce::Point<float> at = PixelToValue(event.position);
    const auto [best, nearest] = EnvelopeGestures::NearestPoint(at, [this](int k) { return GetPoint(k); });
    // A squared distance, so a point is caught within about 0.114 in value units. The rotation
    // scales both axes alike, which means the pointer is compared in the square's own coordinates
    // and not in pixels.
    if (nearest <= 0.013f)
    {
        mSelected = best;
        for (const int entry : {2 * best - 2, 2 * best - 1})
            GetParameterController(Entry(entry)).BeginEdit();
        // The weights are written with the point: their gestures go with its own.
        if (mAttributes.mComputeCoefficients)
            for (int entry = 10; entry <= 13; ++entry)
                if (const std::uint32_t id = Entry(entry); id != kNoParam)
                    GetParameterController(id).BeginEdit();
        // Kept fixed for the whole drag: mouseDrag adds the total travel to this value, so it must
        // be taken before the first write moves the point.
        mDownValue = GetPoint(best);
        mDivisor = EnvelopeGestures::DragDivisor(event.mods, mAttributes.mFinePrecision, mAttributes.mMousePrecision);
        mDown = at;
        repaint();
    }
    SmartComponent::mouseDown(event);
}

void EnvelopeMixer::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled() || mSelected < 0)
        return;
    const juce::Point<float> at = PixelToValue(event.position);
    const auto divisor = static_cast<float>(mDivisor);
    const float x = EnvelopeGestures::Dragged(mDownValue.x, mDown.x, at.x, divisor);
    const float y = EnvelopeGestures::Dragged(mDownValue.y, mDown.y, at.y, divisor);
    Write(2 * mSelected - 2, x);
    Write(2 * mSelected - 1, y);
    // The weights belong to whichever point is being dragged and blend the four corners: entry 10
    // stands for (0, 0), 11 for (1, 0), 12 for (1, 1) and 13 for (0, 1). At x = 0.25 and y = 0.5
    // they are 0.375, 0.125, 0.125 and 0.375. Since x and y are already limited to 0 to 1, none is
    // negative and they add up to 1, apart from rounding.
    if (mAttributes.mComputeCoefficients)
    {
        // From the values just written: the cache may not hear writes without notification.
        Write(10, (1.0f - x) * (1.0f - y));
        Write(11, x * (1.0f - y));
        Write(12, x * y);
        Write(13, (1.0f - x) * y);
    }
    UpdatePoints();
    repaint();
    SmartComponent::mouseDrag(event);
}

void EnvelopeMixer::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    mDown = {};
    if (mSelected > 0)
    {
        for (const int entry : {2 * mSelected - 2, 2 * mSelected - 1})
            GetParameterController(Entry(entry)).EndEdit();
        // Mirrors the condition in mouseDown, so each weight gesture that was begun is also ended.
        if (mAttributes.mComputeCoefficients)
            for (int entry = 10; entry <= 13; ++entry)
                if (const std::uint32_t id = Entry(entry); id != kNoParam)
                    GetParameterController(id).EndEdit();
        // Cleared only after the gestures are closed, since the entries are derived from it. The
        // repaint that follows then shows the handle as no longer held.
        mSelected = -1;
    }
    repaint();
    SmartComponent::mouseUp(event);
}

void EnvelopeMixer::PaintBackground(juce::Graphics& g)
{
    const auto h = static_cast<float>(getHeight());
    const int highlighted = DrawnHighlight();
    for (int s = 1; s <= 4; ++s)
    {
        // Segment s joins points s and s + 1, so four segments use all five points.
        g.setColour(s == highlighted ? mAttributes.mHighlightColour : mAttributes.mLineColour);
        g.drawLine(juce::Line<float>(ValueToPixel(GetPoint(s)).toFloat(), ValueToPixel(GetPoint(s + 1)).toFloat()),
                   0.007f * h);
    }
    if (mAttributes.mImagePath.empty())
        return;
    const auto w = static_cast<int>(static_cast<float>(getWidth()) * mImageWidthRatio);
    const auto ih = static_cast<int>(h * mImageHeightRatio);
    for (int k = 1; k <= 5; ++k)
    {
        // Each point owns two neighbouring pictures, the even one while it is held and the odd one
        // otherwise: point 3 uses 4 when held and 5 when not.
        const int index = k == mSelected ? 2 * (k - 1) : 2 * (k - 1) + 1;
        const juce::Image& image = GetDrawableImage(mAttributes.mImagePath + std::to_string(index));
        if (!image.isValid())
            continue;
        // Half the drawn size is subtracted to centre the picture on its point; the whole source
        // image is scaled into that rectangle.
        const juce::Point<int> c = ValueToPixel(GetPoint(k));
        g.drawImage(image, c.x - w / 2, c.y - ih / 2, w, ih, 0, 0, image.getWidth(), image.getHeight());
    }
}
} // namespace Veloran::JuceVeloranLib
