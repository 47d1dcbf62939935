/*
 * Draws two parameters as one frame picked from a square grid of images, and moves both with a
 * single mouse drag. Create reads and checks the XML, builds the widget, loads its image, then
 * sizes it and connects MIDI assignment and the tooltip. A press opens an edit gesture on both
 * axes and stores their starting values, drags write values relative to those, and the release
 * closes the gesture. Changed values reach the picture through UpdateViewFromModel, which
 * recomputes the frame number that PaintBackground draws. Values stay normalized to 0..1
 * throughout; the two display mappings serve just the texts.
 */
#include "juceveloranlib/src/widgets/joystick/Joystick.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/Resources.h"
#include "basictools/math/mapping/FormatFloat.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/MidiAssignable.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/Joystick";
// An angle in radians, about an eighth of a turn. A square turned that far is wider by the square
// root of two, so kShrink fits turned values back into 0..1 and kGrow undoes it for mouse
// movement.
constexpr float kTurn = 0.785379f;
constexpr float kShrink = 0.70710677f;
constexpr float kGrow = 1.4142135f;

std::string Required(const char* attribute)
{
    return std::string("Attribute (") + attribute + ") required not defined";
}

// The finite test comes first because std::clamp lets NaN through, and converting NaN to an
// integer frame index is undefined. Infinity also becomes 0 here, not 1.
float Clamp01(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}
} // namespace

std::optional<std::int32_t> Joystick::FrameCountFromName(const std::string& imageName)
{
    const std::string stem = RemoveExtension(imageName);
    const std::size_t underscore = stem.rfind('_');
    try
    {
        // std::stoi throws invalid_argument or out_of_range, both derived from std::logic_error,
        // so the one handler below covers a missing number and one that is too large. Without an
        // underscore the whole stem is parsed, so "25.png" also gives 25.
        return std::stoi(underscore == std::string::npos ? stem : stem.substr(underscore + 1));
    }
    catch (const std::logic_error&)
    {
        // No number, or one beyond the range: "image-nb" gives the count.
        return std::nullopt;
    }
}

// Collects the element's settings without touching a widget, so that Create can reject bad XML
// before it builds anything. Attributes left out keep the defaults of JoystickAttributes.
JoystickAttributes Joystick::ReadJoystickAttributes(const XmlTools::Node* node, const std::string& name,
                                                    UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    JoystickAttributes attributes;
    if (const XmlTools::Attribute* image = UI::FindAttribute("image", node, style))
    {
        attributes.mImagePath = UI::SubstituteConstants(UI::ValueOf(image), context.mStringConstants);
        const std::optional<std::int32_t> fromName = FrameCountFromName(attributes.mImagePath);
        // The number in the image name wins, and "image-nb" is consulted just when the name has
        // none. The -1 is a placeholder that the branch below either replaces or abandons by
        // throwing.
        attributes.mNbImages = fromName.value_or(-1);
        if (!fromName)
        {
            const XmlTools::Attribute* count = UI::FindAttribute("image-nb", node, style);
            if (count == nullptr)
                throw CException(Required("image-nb"), kSource, __LINE__);
            // std::atoi yields 0 for text that isn't a number. With a count of 0
            // ComputeFrameNumber stays at frame 1 and PaintBackground draws nothing.
            attributes.mNbImages = std::atoi(UI::ValueOf(count).c_str());
        }
    }
    const XmlTools::Attribute* mapping = UI::FindAttribute("mapping", node, style);
    const XmlTools::Attribute* minimum = UI::FindAttribute("mapping-min", node, style);
    const XmlTools::Attribute* maximum = UI::FindAttribute("mapping-max", node, style);
    // Any one of the three attributes makes both bounds mandatory, while the mapping's name may be
    // left out and then falls back to "linear". Both axes receive the same curve and range.
    if (mapping != nullptr || minimum != nullptr || maximum != nullptr)
    {
        if (minimum == nullptr)
            throw CException(Required("mapping-min"), kSource, __LINE__);
        if (maximum == nullptr)
            throw CException(Required("mapping-max"), kSource, __LINE__);
        ParamMapping parsed(
            PotardMappingUtils::CreateMappingFromString(mapping != nullptr ? UI::ValueOf(mapping) : "linear"));
        parsed.SetRange(ParseLeadingFloat(UI::ValueOf(minimum)), ParseLeadingFloat(UI::ValueOf(maximum)));
        attributes.mMappingX = parsed;
        attributes.mMappingY = parsed;
        attributes.mMappingGiven = true;
    }
    if (const XmlTools::Attribute* precision = UI::FindAttribute("mapping-precision", node, style))
        attributes.mMappingPrecision = std::atoi(UI::ValueOf(precision).c_str());
    if (const XmlTools::Attribute* rotate = UI::FindAttribute("rotate", node, style))
        attributes.mRotate = XmlTools::GetBoolAttribute(rotate, name);
    return attributes;
}

// The parameters' own mappings and values are read first, then the XML mapping and precision are
// laid over them. The values are normalized, so the starting frame doesn't depend on which mapping
// ends up in use.
Joystick::Joystick(const std::string& name, UI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& ids, const JoystickAttributes& attributes)
    : SmartComponent(name), IViewControlled(generator, ids, this), mNbImages(attributes.mNbImages), mParamIds(ids),
      mRotate(attributes.mRotate)
{
    // Listeners hear the click at the press, as the drag starts.
    mClickOnMouseDown = true;
    if (UI::IParameterController* x = Axis(0))
        mMappingX = x->GetParamMapping();
    if (UI::IParameterController* y = Axis(1))
        mMappingY = y->GetParamMapping();
    mGuiOldValueNormalizedX = ValueOf(0);
    mGuiOldValueNormalizedY = ValueOf(1);
    const std::int32_t frame = ComputeFrameNumber(mGuiOldValueNormalizedX, mGuiOldValueNormalizedY);
    if (frame > 0 && frame != mFrameNumber)
    {
        mFrameNumber = frame;
        repaint();
    }
    if (attributes.mMappingGiven)
    {
        mMappingX = attributes.mMappingX;
        mMappingY = attributes.mMappingX;
    }
    // -1 means that no precision was given, and the mappings then keep their own. This runs after
    // the mapping override, which would otherwise replace the precision set here.
    if (attributes.mMappingPrecision != -1)
    {
        for (ParamMapping* m : {&mMappingX, &mMappingY})
        {
            m->SetPrecision(attributes.mMappingPrecision);
            m->SetFineTunePrecision(1);
        }
    }
}

// The order matters: the parameter count is checked before construction, and the image must be
// registered under "image" before SizeFromImage can look it up. Configuration errors leave as
// CException, and the unique_ptr then releases a half-prepared widget.
std::unique_ptr<Joystick> Joystick::Create(const XmlTools::Node* node, const std::string& name,
                                           IMidiAssignmentManager* midiManager, UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    // A single id is accepted from mId when the list is empty, but it still fails the count check
    // below, whose message then reports 1.
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    // Both axes are read and written on every drag.
    if (ids.size() != 2)
        throw CException("Joystick " + name + " needs exactly two parameters (X then Y), not " +
                             std::to_string(ids.size()),
                         kSource, __LINE__);
    const JoystickAttributes attributes = ReadJoystickAttributes(node, name, context);
    auto joystick = std::make_unique<Joystick>(name, context.mControllerGenerator, ids, attributes);
    if (!attributes.mImagePath.empty())
    {
        if (!joystick->SetDrawableImageStrip("image", attributes.mImagePath))
            throw CException("Can't find image " + attributes.mImagePath + " for joystick " + name,
                             "Veloran::JuceVeloranLib::Joystick::Create", __LINE__);
        joystick->SizeFromImage("image");
    }
    joystick->InitMidiAssignables(midiManager, joystick.get());
    UI::RegisterParamTooltip(joystick.get(), *joystick, context.mTooltipManager, params);
    return joystick;
}

AttributeDefinitions Joystick::BuildAttributes(const AttributeDefinitions& base)
{
    AttributeDefinitions schema = base;
    schema.mKindName = "joystick";
    AttributesHolder::DeclareMemberAttribute(schema, "image-nb", &Joystick::mNbImages, AttributeValue(0));
    AttributesHolder::DeclareMemberAttribute(schema, "rotate", &Joystick::mRotate, AttributeValue(false));
    return schema;
}

// The schema is built on the first call and shared by later ones, as the function-local static is
// initialised once.
const AttributeDefinitions& Joystick::GetAttributeDefinitions() const
{
    static const AttributeDefinitions kSchema = BuildAttributes(SmartComponent::GetAttributeDefinitions());
    return kSchema;
}

// Looks the controller up by parameter id, so the result doesn't depend on the order of GetParams.
// Null means a missing axis or one without a controller, and callers have to test for it.
UI::IParameterController* Joystick::Axis(std::size_t index) const
{
    if (index >= mParamIds.size())
        return nullptr;
    for (const auto& param : GetParams())
        if (param->mController && param->mParamId == mParamIds[index])
            return param->mController.get();
    return nullptr;
}

float Joystick::ValueOf(std::size_t index) const
{
    const UI::IParameterController* axis = Axis(index);
    return axis != nullptr ? Clamp01(axis->GetValue()) : 0.0f;
}

// True as soon as either parameter is in an assignment mode, so learning on one axis blocks
// dragging and resetting of both.
bool Joystick::IsLearning() const
{
    for (const auto& param : GetParams())
        if (param->mMidiAssignable.IsAnyModeOn())
            return true;
    return false;
}

// Frames are numbered from 1, row by row from the top left. With 25 images the side is 5: x = y =
// 0.5 gives column 2 and row 2, so 2 + 1 + 2 * 5 = 13, and x = y = 1 gives column 4 and row 0, so
// frame 5. A count that isn't a square is rounded down, so 24 images use a 4 x 4 grid.
std::int32_t Joystick::ComputeFrameNumber(float x, float y) const
{
    const auto side = static_cast<std::int32_t>(std::sqrt(static_cast<float>(std::max(0, mNbImages))));
    if (side <= 0)
        return 1;
    x = Clamp01(x);
    y = Clamp01(y);
    float u = x;
    float v = 1.0f - y;
    if (mRotate)
    {
        const float theta = -kTurn;
        // With this angle and scale, u comes to about (x + y) / 2 and v to about 0.5 + (y - x) /
        // 2. With 25 images, x = y = 1 lands in column 4 and row 2, which is frame 15.
        u = 0.5f + kShrink * (std::cos(theta) * (x - 0.5f) - std::sin(theta) * (y - 0.5f));
        v = 0.5f + kShrink * (std::sin(theta) * (x - 0.5f) + std::cos(theta) * (y - 0.5f));
    }
    const auto cell = [side](float p) {
        // The clamp takes care of p = 1, where side * p would be one past the last cell, and of
        // tiny rounding excursions after the rotation.
        return std::clamp(static_cast<std::int32_t>(static_cast<float>(side) * p), 0, side - 1);
    };
    return cell(u) + 1 + cell(v) * side;
}

// Turns a position in the picture, y pointing down, into axis values, undoing the projection in
// ComputeFrameNumber. When rotated, the corners leave the range: (1, 0) becomes about (1.5, 0.5),
// so a caller that needs 0..1 has to clamp.
void Joystick::TransformPoint(float& x, float& y)
{
    if (!mRotate)
    {
        y = 1.0f - y;
        return;
    }
    const float px = x - 0.5f;
    const float py = y - 0.5f;
    x = 0.5f + kGrow * (std::cos(kTurn) * px - std::sin(kTurn) * py);
    y = 0.5f + kGrow * (std::sin(kTurn) * px + std::cos(kTurn) * py);
}

void Joystick::mouseDown(const juce::MouseEvent& event)
{
    mPressTaken = false;
    if (!IsEnabledWithParents())
        return;
    UI::IParameterController* x = Axis(0);
    UI::IParameterController* y = Axis(1);
    if (x == nullptr || y == nullptr)
        return;
    // Both gestures open before the learn check, so a press taken by MIDI learn has them open too.
    // mEditing records this for mouseUp, which closes them.
    x->BeginEdit();
    y->BeginEdit();
    mEditing = true;
    (event.mods.isShiftDown() ? y : x)->HandleMidiLearnClick(event.mods.isRightButtonDown(), false);
    if (IsLearning())
    {
        mPressTaken = true;
        return;
    }
    // The drag's reference values are taken here, after the learn check, and mouseDrag doesn't
    // change them.
    mGuiOldValueNormalizedX = ValueOf(0);
    mGuiOldValueNormalizedY = ValueOf(1);
    SmartComponent::mouseDown(event);
}

void Joystick::mouseDrag(const juce::MouseEvent& event)
{
    if (!IsEnabledWithParents() || mPressTaken || IsLearning())
        return;
    UI::IParameterController* x = Axis(0);
    UI::IParameterController* y = Axis(1);
    if (x == nullptr || y == nullptr)
        return;
    // Pixels for the full range. From 0.5, a drag of 50 pixels gives 0.5 + 50 / 250 = 0.7
    // normally, and 0.5 + 50 / 4000 = 0.5125 with Ctrl or the right button.
    const float sensitivity = event.mods.isRightButtonDown() || event.mods.isCtrlDown() ? 4000.0f : 250.0f;
    // The offset is measured from the press and not from the previous event, so rounding doesn't
    // add up, and a pointer that went past a limit finds the same values again on its way back.
    float dx = static_cast<float>(juce::roundToInt(event.position.x - event.mouseDownPosition.x));
    float dy = static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y));
    if (!mRotate)
        dy = -dy;
    else
    {
        // Comes to about dx - dy for X and dx + dy for Y, with screen y pointing down. A drag of
        // 50 pixels to the right therefore raises both axes by 0.2, which moves the picture
        // straight along its row.
        const float tx = kGrow * (std::cos(kTurn) * dx - std::sin(kTurn) * dy);
        const float ty = kGrow * (std::sin(kTurn) * dx + std::cos(kTurn) * dy);
        dx = tx;
        dy = ty;
    }
    x->SetValue(std::clamp(dx / sensitivity + mGuiOldValueNormalizedX, 0.0f, 1.0f), true);
    y->SetValue(std::clamp(dy / sensitivity + mGuiOldValueNormalizedY, 0.0f, 1.0f), true);
    // The level is tested first so that the report strings aren't built on each mouse move when
    // the log is off. ValueOf reads the values back after the writes above.
    if (CSingleton<CLog>::GetInstance()->IsEnabled("gui_event", 2))
    {
        const auto report = [&](const char* axis, float start, float value, float offset) {
            std::ostringstream text;
            text << "Joystick::MouseDrag mGuiOldValueNormalized" << axis << "=" << start
                 << " - mParamFloatValue=" << value << "\n[LOG] ## sensitivity = " << sensitivity
                 << "\n[LOG] ## mouseDiff" << axis << " = " << offset / sensitivity << "\n[LOG] ## offset" << axis
                 << " = " << offset;
            VLOG("gui_event", 2, text.str());
        };
        report("X", mGuiOldValueNormalizedX, ValueOf(0), dx);
        report("Y", mGuiOldValueNormalizedY, ValueOf(1), dy);
    }
    SmartComponent::mouseDrag(event);
}

void Joystick::mouseUp(const juce::MouseEvent& event)
{
    // A gesture opened at the press is closed even when the joystick was
    // disabled meanwhile.
    if (mEditing)
    {
        // Cleared before the calls, so that the pair of EndEdit calls is made once per press.
        mEditing = false;
        if (UI::IParameterController* x = Axis(0))
            x->EndEdit();
        if (UI::IParameterController* y = Axis(1))
            y->EndEdit();
    }
    if (!IsEnabledWithParents())
        return;
    SmartComponent::mouseUp(event);
}

// Centres both axes at 0.5 normalized, and does so just when both are resettable, so one axis
// never moves alone. With Ctrl the current values are written back unchanged instead.
void Joystick::mouseDoubleClick(const juce::MouseEvent& event)
{
    UI::IParameterController* x = Axis(0);
    UI::IParameterController* y = Axis(1);
    if (IsLearning() || x == nullptr || y == nullptr || !x->IsResettable() || !y->IsResettable())
        return;
    if (event.mods.isCtrlDown())
    {
        x->SetValue(x->GetValue(), false);
        y->SetValue(y->GetValue(), false);
        return;
    }
    x->SetValue(0.5f, true);
    y->SetValue(0.5f, true);
}

// The id is ignored because the frame depends on both values. Movement within one cell costs no
// repaint: with 25 images, x going from 0.41 to 0.59 stays in column 2.
void Joystick::UpdateViewFromModel(std::uint32_t)
{
    const std::int32_t frame = ComputeFrameNumber(ValueOf(0), ValueOf(1));
    if (frame > 0 && frame != mFrameNumber)
    {
        mFrameNumber = frame;
        repaint();
    }
}

void Joystick::PaintBackground(juce::Graphics& g)
{
    const std::string path = GetImageEntryPath("image");
    if (path.empty() || mNbImages <= 0)
        return;
    const juce::Image& frame =
        CSingleton<VeloranImageManager>::GetInstance()->GetImageFromStrip(path, static_cast<unsigned>(mFrameNumber));
    if (!frame.isValid())
        return;
    // With mask true, JUCE uses the frame's alpha as a stencil filled with the current colour, so
    // setColour has to come before draw(true). The tints then follow the outline of the picture.
    const auto draw = [&](bool mask) {
        g.drawImage(frame, 0, 0, getWidth(), getHeight(), 0, 0, frame.getWidth(), frame.getHeight(), mask);
    };
    draw(false);
    if (!GetParams().empty())
    {
        // The overlay follows the first parameter's assignment state alone.
        const MidiAssignable& assignable = GetParams().front()->mMidiAssignable;
        if (assignable.PaintOverlay(g))
        {
            g.setColour(assignable.GetOverlayColour());
            draw(true);
        }
    }
    if (IsEnabledWithParents() && isMouseOver(false) && mHoverColour.getAlpha() > 0)
    {
        g.setColour(mHoverColour);
        draw(true);
    }
}

// A width or height that is already set is kept, and just the missing one is taken from the
// current frame.
void Joystick::SizeFromImage(const std::string& entryName)
{
    const std::string path = GetImageEntryPath(entryName);
    if (path.empty())
        return;
    auto* images = CSingleton<VeloranImageManager>::GetInstance();
    const juce::Image& frame = images->GetImageFromStrip(path, static_cast<unsigned>(mFrameNumber));
    if (!frame.isValid())
        return;
    const int width = getWidth() > 0 ? getWidth() : frame.getWidth();
    int height = getHeight();
    if (height <= 0)
        // Each frame is a file of its own: its height is one frame's.
        height = frame.getHeight();
    setSize(width, height);
}

std::string Joystick::GetParamValueAsText(std::uint32_t id)
{
    // Asked by an axis's parameter controller with its id, so that the
    // host, a screen reader and the assignment lists read what the pad shows.
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), id);
    // kNoParam selects X, and -1 stands for an id of neither axis. If both axes share one id, the
    // search finds the first, so X answers.
    const std::ptrdiff_t axis = id == kNoParam ? 0 : found == mParamIds.end() ? -1 : found - mParamIds.begin();
    if (axis == 0)
        return FormatFloat(mMappingX.NormalizedToMapped(ValueOf(0)), mMappingX.GetPrecision());
    if (axis == 1)
        return FormatFloat(mMappingY.NormalizedToMapped(ValueOf(1)), mMappingY.GetPrecision());
    return FormatFloat(0.0f, mMappingX.GetPrecision());
}

void Joystick::FillValueTooltip(std::vector<UI::ParamTooltipInfo>& infos)
{
    IViewControlled::FillValueTooltip(infos);
    if (infos.empty())
        return;
    // "%.3f" written whatever the host's locale.
    const auto fixed3 = [](float value) {
        // The longest float in fixed notation has a sign, 39 digits, a point and 3 decimals, 44
        // characters in all, so it fits.
        char digits[64];
        const std::to_chars_result end =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3);
        return end.ec == std::errc() ? std::string(digits, end.ptr) : std::string("0.000");
    };
    std::string text = "X:" + fixed3(mMappingX.NormalizedToMapped(ValueOf(0))) +
                       ", Y:" + fixed3(mMappingY.NormalizedToMapped(ValueOf(1)));
    // The labels take 6 characters, which leaves 23 for the two numbers. Longer texts are cut at
    // the end, so Y loses its last digits first.
    constexpr std::size_t kLongest = 29;
    if (text.size() > kLongest)
        text.resize(kLongest);
    infos.front().mText = std::move(text);
}
} // namespace Veloran::JuceVeloranLib
