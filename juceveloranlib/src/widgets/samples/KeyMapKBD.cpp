/*
 * Paints a strip of piano keys and turns horizontal drags into steps of one discrete parameter. A
 * drag does not change the picture directly: mouseDrag writes the parameter, and
 * UpdateViewFromModel derives the first octave from the parameter's index and repaints. mouseDown
 * and mouseUp bracket the drag with BeginEdit and EndEdit, and mDragging records that an edit is
 * open.
 */
#include "juceveloranlib/src/widgets/samples/KeyMapKBD.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/samples/SampleSlotGeometry.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace Geometry = SampleSlotGeometry;

bool ReadKeyMapSplit(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    return UI::GetAttributeOrDefault<bool>("split", node, UI::GetPredefinedStyle(node, context), false,
                                           context.mNumericConstants);
}

KeyMapKBD::KeyMapKBD(const std::string& name, UI::IParameterControllerGenerator* generator, std::uint32_t id,
                     bool split)
    : SmartComponent(name), IViewControlled(generator, id, this), mId(id), mSplit(split)
{
    // The index test runs first so that GetParameterController is not asked for an id the list
    // lacks. A parameter without discrete values is refused too, as mouseDrag steps by index.
    if (GetParamIdxFromId(id) < 0 || GetParameterController(id).GetParamNbDiscreteValues() <= 0)
        throw CException("KeyMapKBD : param must be discrete.", "lumora_shared/gui/sgosc/KeyMapKBD", 26);
}

KeyMapKBD::~KeyMapKBD()
{
    // Destroyed in mid-drag, the component gets no mouseUp, so the open edit is closed here.
    if (mDragging)
        GetParameterController(mId).EndEdit();
}

std::unique_ptr<UI::SmartComponent> KeyMapKBD::Create(const XmlTools::Node* node, const std::string& name,
                                                      UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::uint32_t id = params.mId;
    // A list of ids wins over the single id, and only its first entry is used.
    if (!params.mIds.empty())
        id = params.mIds.front();
    if (id == UI::ParametersAttributes::kNoParam)
        VELORAN_THROW("Missing parameters for component '" + name + "' ");
    const bool split = ReadKeyMapSplit(node, context);
    return std::make_unique<KeyMapKBD>(name, context.mControllerGenerator, id, split);
}

void KeyMapKBD::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    UpdateViewFromModel(mId);
}

void KeyMapKBD::UpdateViewFromModel(std::uint32_t id)
{
    if (id != mId)
        return;
    mFirstOctave = Geometry::KeyMapFirstOctave(GetParameterController(id).GetDiscreteValueIndex(), mSplit);
    repaint();
}

void KeyMapKBD::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // The separators and the frame belong to the border colour: "border",
    // "border-thickness" or a signal alone draw neither.
    const bool coloured = !IsUnset(mBorderColour);
    const float t = coloured ? GetBorderThicknessPixels() : 0.0f;
    const int octaves = GetOctaveCount();
    const int keys = 12 * octaves;
    const float h = static_cast<float>(getHeight());
    // One border strip lies at each end and one between neighbouring octaves, hence octaves + 1
    // strips. With six octaves, a width of 734 and t = 2, w is (734 - 14) / 72 = 10.
    const float w = (static_cast<float>(getWidth()) - static_cast<float>(octaves + 1) * t) / static_cast<float>(keys);
    const juce::Font font = GetScaledFont();
    g.setFont(font);
    float x = t;
    for (int i = 0; i < keys; ++i)
    {
        if (i % 12 == 0)
        {
            if (i > 0)
            {
                g.setColour(mBorderColour);
                g.fillRect(x, 0.1f * h, t, 0.65f * h);
                x += t;
            }
            g.setColour(mTextColour);
            g.drawSingleLineText("C" + juce::String(mFirstOctave + i / 12), static_cast<int>(x + w),
                                 static_cast<int>(0.1f * h + 0.65f * h), juce::Justification::left);
        }
        // Counting semitones from C, these five remainders are the black keys; the white keys get
        // no fill of their own.
        switch (i % 12)
        {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            g.setColour(mBorderColour);
            g.fillRect(x, 0.23f * h, w, 0.2f * h);
            break;
        default:
            break;
        }
        x += w;
    }
    if (coloured)
        DrawBorderPath(g, mBorderColour, t, {});
}

void KeyMapKBD::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    mLastMouse = event.position.roundToInt();
    mPressScreen = event.getScreenPosition();
    event.source.enableUnboundedMouseMovement(true);
    if (!mDragging)
    {
        GetParameterController(mId).BeginEdit();
        mDragging = true;
    }
}

void KeyMapKBD::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    const int octaveWidth = getWidth() / GetOctaveCount();
    // Narrower than its octaves, the keyboard has no step to drag.
    if (octaveWidth <= 0)
        return;
    const juce::Point<int> at = event.position.roundToInt();
    // Integer division drops a part step, and mLastMouse stays put until a whole one is reached,
    // so slow drags add up. At 600 pixels and six octaves, 99 pixels give 0 steps and 250 in one
    // event give 2, after which the anchor is the pointer itself and the odd 50 are not carried
    // over.
    const int steps = (at.x - mLastMouse.x) / octaveWidth;
    if (steps == 0)
        return;
    IParameterController& controller = GetParameterController(mId);
    const int count = controller.GetParamNbDiscreteValues();
    // The inner max keeps the upper bound at or above 0, which std::clamp requires.
    const int index = std::clamp(controller.GetDiscreteValueIndex() + steps, 0, std::max(count - 1, 0));
    SetParamValue(mId, Geometry::DiscreteIndexToNormalized(index, count), true);
    mLastMouse = at;
}

void KeyMapKBD::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    event.source.enableUnboundedMouseMovement(false);
    // Unbounded movement lets the pointer wander far from the press, so it is put back where the
    // drag began.
    if (isShowing())
        juce::Desktop::setMousePosition(mPressScreen);
    if (mDragging)
        GetParameterController(mId).EndEdit();
    mDragging = false;
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
