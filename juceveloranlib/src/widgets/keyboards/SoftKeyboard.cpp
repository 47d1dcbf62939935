/*
 * Lays out a piano keyboard from four key pictures, plays its parameters from the mouse and lights
 * keys from the parameter values. ReadAttributes validates the element, Create builds the
 * component, and UpdateChildrenBounds fills mKeyRects, which hit testing, repainting and drawing
 * share. The mouse handlers turn a point into a parameter index with KeyIndexAt and track each
 * press in mDownKeys. Lighting goes the other way: UpdateViewFromModel turns a parameter id back
 * into a visible key and updates mPressed. Keys are counted from the left edge, whereas parameter
 * indexes also include mStartNoteOffset, so the two must not be mixed.
 */
#include "juceveloranlib/src/widgets/keyboards/SoftKeyboard.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardAttributes.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/keyboards/SoftKeyboard";
constexpr const char* kWhitePressed = "WhitePressed";
constexpr const char* kWhiteReleased = "WhiteReleased";
constexpr const char* kBlackPressed = "BlackPressed";
constexpr const char* kBlackReleased = "BlackReleased";

VeloranImageManager& Images()
{
    return *CSingleton<VeloranImageManager>::GetInstance();
}

bool IsSvg(const std::string& path)
{
    // The length test rejects a bare ".svg" with no name before it.
    return path.size() > 4 && juce::String(path).endsWithIgnoreCase(".svg");
}

// The file lookup serves only as an early check: the resolved path is dropped and the substituted
// text is returned, which is what the constructor later loads.
std::string RequiredImage(const char* attribute, const XmlTools::Node* node, const std::string& name,
                          UI::UIBuilderContext& context)
{
    const std::string text =
        UI::SubstituteConstants(UI::ValueOf(RequiredAttribute(attribute, node)), context.mStringConstants);
    std::string path;
    if (!Images().FindImageFile(text, path, false, false))
        throw CException("Can't find image " + text + " for soft-keyboard " + name, kSource, __LINE__);
    return text;
}
} // namespace

SoftKeyboardAttributes SoftKeyboard::ReadAttributes(const XmlTools::Node* node, const std::string& name,
                                                    UI::UIBuilderContext& context)
{
    SoftKeyboardAttributes a;
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::uint32_t first = params.mId;
    // A list of parameters is accepted too, but only its first id counts; the others are derived
    // from it below.
    if (first == UI::ParametersAttributes::kNoParam && !params.mIds.empty())
        first = params.mIds.front();
    if (first == UI::ParametersAttributes::kNoParam)
        throw CException(name + ": Attribute (param) required not defined: the parameter of the first key", kSource,
                         __LINE__);
    a.mNbKeys = RequiredIntAttribute("nb-keys", node);
    // The number of parameters may differ from the number of drawn keys. With 25 keys, 128 handled
    // and an offset of 36, the visible keys play indexes 36 to 60.
    const double handled = UI::GetAttributeOrDefault<double>("nb-keys-handled", node, nullptr,
                                                             static_cast<double>(a.mNbKeys), context.mNumericConstants);
    const int handledKeys = UI::TruncateToInt(handled, name + ": nb-keys-handled");
    a.mFirstMidiNote = RequiredIntAttribute("first-midi-note", node);
    a.mFirstActiveMidiNote = a.mFirstMidiNote;
    if (const XmlTools::Attribute* active = UI::FindAttribute("first-active-midi-note", node, nullptr))
    {
        // An active note below the first note is ignored, which leaves every key of the range
        // active.
        const int note = UI::StoiFromText(UI::ValueOf(active));
        if (note >= a.mFirstMidiNote)
            a.mFirstActiveMidiNote = note;
    }
    a.mStartNoteOffset = UI::TruncateToInt(
        UI::GetAttributeOrDefault<double>("start-note-offset", node, nullptr, 0.0, context.mNumericConstants),
        name + ": start-note-offset");
    a.mWhiteMargin = RequiredIntAttribute("white-margin", node);
    a.mBlackReleased = RequiredImage("black-released", node, name, context);
    a.mBlackPressed = RequiredImage("black-pressed", node, name, context);
    a.mWhiteReleased = RequiredImage("white-released", node, name, context);
    a.mWhitePressed = RequiredImage("white-pressed", node, name, context);

    // Keys outside MIDI's notes or a keyboard without white keys cannot be
    // laid out (the white keys divide the width).
    CheckKeyRange(a.mFirstMidiNote, a.mNbKeys, name);
    int whites = 0;
    for (int n = a.mFirstMidiNote; n < a.mFirstMidiNote + a.mNbKeys; ++n)
        whites += IsWhiteNote(static_cast<std::uint32_t>(n)) ? 1 : 0;
    // A range can consist of black keys alone, for example a single key on note 61.
    if (whites == 0)
        throw CException(name + ": a keyboard needs at least one white key", kSource, __LINE__);
    // The keys' parameters are one per note of the 128 notes.
    if (handledKeys < 0 || handledKeys > kKeyboardNotes)
        throw CException(name + ": attribute nb-keys-handled must be in [0,128]: " + std::to_string(handledKeys),
                         kSource, __LINE__);
    // The ids are consecutive: a first id of 100 with 3 handled keys gives 100, 101 and 102.
    // UpdateViewFromModel relies on this when it subtracts the first id to find a key.
    for (int j = 0; j < handledKeys; ++j)
        a.mParamIds.push_back(first + static_cast<std::uint32_t>(j));
    return a;
}

std::unique_ptr<SoftKeyboard> SoftKeyboard::Create(const XmlTools::Node* node, const std::string& name,
                                                   UI::UIBuilderContext& context)
{
    const SoftKeyboardAttributes attributes = ReadAttributes(node, name, context);
    // Only the released pictures are measured, because they alone set the proportions of the
    // layout; the pressed ones are stretched into the same rectangles.
    auto keyboard = std::make_unique<SoftKeyboard>(name, context.mControllerGenerator, attributes);
    // The layout divides by the pictures' sizes.
    for (const char* entry : {kWhiteReleased, kBlackReleased})
        if (keyboard->PictureSize(entry).isEmpty())
            throw CException(name + ": the key picture " + keyboard->GetImageEntryPath(entry) + " has no size", kSource,
                             __LINE__);
    return keyboard;
}

SoftKeyboard::SoftKeyboard(const std::string& name, UI::IParameterControllerGenerator* generator,
                           const SoftKeyboardAttributes& attributes)
    : SmartComponent(name), IViewControlled(generator, attributes.mParamIds, this), mParamIds(attributes.mParamIds),
      mFirstMidiNote(attributes.mFirstMidiNote), mFirstActiveMidiNote(attributes.mFirstActiveMidiNote),
      mStartNoteOffset(attributes.mStartNoteOffset), mWhiteMargin(attributes.mWhiteMargin), mNbKeys(attributes.mNbKeys)
{
    SetDrawableImage(kWhitePressed, attributes.mWhitePressed, true);
    SetDrawableImage(kWhiteReleased, attributes.mWhiteReleased, true);
    SetDrawableImage(kBlackPressed, attributes.mBlackPressed, true);
    SetDrawableImage(kBlackReleased, attributes.mBlackReleased, true);
    for (int n = mFirstMidiNote; n < mFirstMidiNote + mNbKeys; ++n)
        mWhiteCount += IsWhiteNote(static_cast<std::uint32_t>(n)) ? 1 : 0;
    mBlackCount = mNbKeys - mWhiteCount;
    // Both vectors need their full size before the loop below, since UpdateViewFromModel indexes
    // them. The {0, 0} rectangles stand for keys that have not been laid out.
    mPressed.assign(static_cast<std::size_t>(mNbKeys), false);
    mKeyRects.assign(static_cast<std::size_t>(mWhiteCount + mBlackCount), {0, 0});
    RegisterSlot<void(int)>("SetStartNoteOffset", [this](int value) { SetStartNoteOffset(value); });
    // Keys lit by notes already held when the editor opens.
    for (std::uint32_t id : mParamIds)
        UpdateViewFromModel(id);
}

SoftKeyboard::~SoftKeyboard()
{
    // The base classes still exist while this body runs, so Release can still set parameters.
    ReleaseHeldKeys();
}

// A black key is shorter than the component, so its press is measured against its own height. With
// H 200 and black keys 120 high, a press at y 120 on a black key counts as 120 of 120, not 120 of
// 200.
std::int32_t SoftKeyboard::ComputeVelocity(bool useBlackKeyRule, bool isWhiteKey, int& position, int& extent)
{
    if (!useBlackKeyRule || isWhiteKey)
        return VelocityFromPosition(position, extent);
    return VelocityFromPosition(position, mBlackKeyHeight);
}

void SoftKeyboard::SetStartNoteOffset(int offset)
{
    // Keys held under the old offset would otherwise never be released.
    ReleaseHeldKeys();
    // Set only after the release: mDownKeys holds indexes that include the old offset, and
    // UpdateViewFromModel subtracts the current offset to find the key to unlight.
    mStartNoteOffset = offset;
    repaint();
}

// Vector pictures are measured by their drawable's bounds, others by their pixels. A drawable that
// cannot be had gives an empty rectangle, which Create turns into an exception and the layout into
// an early return.
juce::Rectangle<int> SoftKeyboard::PictureSize(const char* entry) const
{
    const std::string path = GetImageEntryPath(entry);
    if (IsSvg(path))
    {
        const juce::Drawable* drawable = Images().GetDrawable(path);
        return drawable != nullptr ? drawable->getDrawableBounds().getSmallestIntegerContainer()
                                   : juce::Rectangle<int>();
    }
    return GetDrawableImage(entry).getBounds();
}

void SoftKeyboard::DrawPicture(juce::Graphics& g, const char* entry, juce::Rectangle<int> area) const
{
    // Black keys without a rectangle in the layout have zero width and end here.
    if (area.isEmpty())
        return;
    const std::string path = GetImageEntryPath(entry);
    if (IsSvg(path))
    {
        // Stretches to the key's rectangle without keeping the aspect ratio, the same as the
        // bitmap branch below.
        if (const juce::Drawable* drawable = Images().GetDrawable(path))
            Images().GetDrawableRasters().DrawWithin(g, *drawable, area.toFloat(),
                                                     juce::RectanglePlacement::stretchToFit);
        return;
    }
    const juce::Image& image = GetDrawableImage(entry);
    if (image.isValid())
        g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                    image.getHeight());
}

const char* SoftKeyboard::KeyPicture(int key) const
{
    const bool pressed = IsKeyPressed(key);
    if (!IsWhiteNote(static_cast<std::uint32_t>(NoteOfKey(key))))
        return pressed ? kBlackPressed : kBlackReleased;
    return pressed ? kWhitePressed : kWhiteReleased;
}

void SoftKeyboard::UpdateAfterChildrenLoading()
{
    // Records the width for which white-margin was given, so it has to come before the layout that
    // scales by it. A width of 0 keeps the factor at 1 and avoids the division by zero.
    if (getWidth() > 0)
        mInverseInitialWidth = 1.0f / static_cast<float>(getWidth());
    UpdateChildrenBounds();
}

void SoftKeyboard::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int W = getWidth();
    const int H = getHeight();
    const juce::Rectangle<int> white = PictureSize(kWhiteReleased);
    const juce::Rectangle<int> black = PictureSize(kBlackReleased);
    if (mWhiteCount <= 0 || white.isEmpty())
        return;
    // The margin scales with the width: 3 pixels at an initial width of 700 become 3 * 1000 / 700
    // = 4.28, cut to 4, at a width of 1000.
    const int margin =
        static_cast<int>(static_cast<float>(mWhiteMargin) * mInverseInitialWidth * static_cast<float>(W));
    const float keyWidth = static_cast<float>(W) / static_cast<float>(mWhiteCount);
    // Black keys keep the proportions of the pictures. With a white picture of 20 x 100, a black
    // one of 12 x 60, white keys 30 wide and H 200, a black key is 12 * 30 / 20 = 18 wide and 200
    // * 60 / 100 = 120 high.
    const int blackWidth =
        static_cast<int>(static_cast<float>(black.getWidth()) * keyWidth / static_cast<float>(white.getWidth()));
    mBlackKeyHeight = static_cast<int>(static_cast<float>(H) * static_cast<float>(black.getHeight()) /
                                       static_cast<float>(white.getHeight()));
    // Counts white keys only, as black keys take no width of their own.
    int t = 0;
    for (int i = 0; i < mNbKeys; ++i)
    {
        const int note = NoteOfKey(i);
        if (!IsWhiteNote(static_cast<std::uint32_t>(note)))
            continue;
        // Both edges come from multiples of the unrounded key width, so rounding errors do not add
        // up. With W 100 and 7 white keys, the key at t = 1 runs from 14 to 28 less the margin.
        const int left = static_cast<int>(static_cast<float>(t) * keyWidth);
        mKeyRects[static_cast<std::size_t>(i)] = {
            left, std::min(W, static_cast<int>(static_cast<float>(t + 1) * keyWidth) - margin)};
        // How far the black key just below this note reaches left of this key's left edge, as a
        // share of the black width. Notes 0 and 5 of the octave have no black key below them and
        // keep 0.
        float factor = 0.0f;
        switch ((static_cast<unsigned>(note) & 0xFFu) % 12u)
        {
        case 2:
        case 7:
            factor = -0.6f;
            break;
        case 4:
        case 11:
            factor = -0.4f;
            break;
        case 9:
            factor = -0.5f;
            break;
        default:
            break;
        }
        if (i >= 1 && factor != 0.0f)
        {
            // With a black width of 10 and note 2 of the octave at left 30, the black key spans 24
            // to 34. Black keys are placed only from the white key after them, so a black last key
            // gets no rectangle here.
            const int blackLeft = left + static_cast<int>(static_cast<float>(blackWidth) * factor);
            mKeyRects[static_cast<std::size_t>(i - 1)] = {blackLeft, blackLeft + blackWidth};
        }
        ++t;
    }
}

// Black keys are searched first because they lie over the white ones. The result includes
// mStartNoteOffset, making it an index into the parameters and not a key number. Points in the
// margin between two white keys, below the black keys, give -1.
int SoftKeyboard::KeyIndexAt(int x, int y) const
{
    if (x < 0 || x > getWidth() || y < 0 || y > getHeight() || mKeyRects.empty())
        return -1;
    for (int i = 0; i < mNbKeys; ++i)
    {
        const auto [left, right] = mKeyRects[static_cast<std::size_t>(i)];
        // A black key that was not laid out (at either end) is not there.
        if (!IsWhiteNote(static_cast<std::uint32_t>(NoteOfKey(i))) && right > left && y <= mBlackKeyHeight &&
            left <= x && x <= right)
            return mStartNoteOffset + i;
    }
    for (int i = 0; i < mNbKeys; ++i)
    {
        const auto [left, right] = mKeyRects[static_cast<std::size_t>(i)];
        if (IsWhiteNote(static_cast<std::uint32_t>(NoteOfKey(i))) && left <= x && x <= right)
            return mStartNoteOffset + i;
    }
    return -1;
}

// Takes the result of KeyIndexAt directly, -1 included. With first note 36, first active note 48
// and offset 0, index 5 is note 41 and stays silent, while index 12 is note 48 and plays.
bool SoftKeyboard::IsPlayable(int index) const
{
    if (index < 0 || index >= static_cast<int>(mParamIds.size()))
        return false;
    return !(mFirstMidiNote + mStartNoteOffset < mFirstActiveMidiNote && mFirstMidiNote + index < mFirstActiveMidiNote);
}

// Does not check the index, so callers must have passed it through IsPlayable.
void SoftKeyboard::Play(int index, std::int32_t velocity)
{
    VLOG("gui_event", kLogDebug,
         "Soft keyboard note on, param:", GetParamName(mParamIds[static_cast<std::size_t>(index)]),
         " velocity:", velocity);
    SetParamValue(mParamIds[static_cast<std::size_t>(index)], KeyValueOfVelocity(velocity), true);
}

void SoftKeyboard::Release(int index)
{
    if (index >= 0 && index < static_cast<int>(mParamIds.size()))
        SetParamValue(mParamIds[static_cast<std::size_t>(index)], 0.0, true);
}

void SoftKeyboard::ReleaseHeldKeys()
{
    std::map<int, int> held;
    // Emptying the member first means that a release which leads back into this class finds no
    // held keys and cannot disturb the loop.
    held.swap(mDownKeys);
    for (const auto& [key, sounding] : held)
        if (sounding != -1)
            Release(sounding);
}

void SoftKeyboard::mouseDown(const juce::MouseEvent& event)
{
    const juce::Point<int> down = event.getMouseDownPosition();
    const int j = KeyIndexAt(down.x, down.y);
    if (!IsPlayable(j))
        return;
    // j already includes the offset, so the note is mFirstMidiNote + j; NoteOfKey would add the
    // offset a second time.
    const bool white = IsWhiteNote(static_cast<std::uint32_t>(mFirstMidiNote + j));
    int position = down.y;
    int extent = getHeight();
    const std::int32_t velocity = ComputeVelocity(true, white, position, extent);
    // The map key is the index where the press began and stays fixed for the whole gesture. The
    // value is the index now sounding, or -1 when the pointer is on nothing playable.
    mDownKeys[j] = j;
    Play(j, velocity);
}

void SoftKeyboard::mouseUp(const juce::MouseEvent& event)
{
    // The press is looked up by where it began, so the release is found wherever the pointer ends
    // up. The index to silence may be another one after a glide.
    const juce::Point<int> down = event.getMouseDownPosition();
    const int j = KeyIndexAt(down.x, down.y);
    const auto found = mDownKeys.find(j);
    if (found == mDownKeys.end())
        return;
    const int sounding = found->second;
    mDownKeys.erase(found);
    if (sounding != -1)
        Release(sounding);
}

// Glides from key to key within one press. Pressing index 3 and dragging to 5 releases 3, stores
// -1, then stores and plays 5. Leaving the keys keeps the entry at -1, so coming back onto a key
// sounds again.
void SoftKeyboard::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Point<int> at = event.getPosition();
    const juce::Point<int> down = event.getMouseDownPosition();
    const int c = KeyIndexAt(at.x, at.y);
    const int d = KeyIndexAt(down.x, down.y);
    const auto found = mDownKeys.find(d);
    if (found == mDownKeys.end())
        return;
    const int s = found->second;
    if (s != c && s != -1)
    {
        Release(s);
        found->second = -1;
    }
    if (c == found->second || !IsPlayable(c))
        return;
    found->second = c;
    // Unlike mouseDown, a glide measures the velocity over the full height for black keys too.
    Play(c, VelocityFromPosition(at.y, getHeight()));
}

void SoftKeyboard::OnVisibilityChanged(bool showing)
{
    SmartComponent::OnVisibilityChanged(showing);
    if (!showing)
        ReleaseHeldKeys();
}

void SoftKeyboard::UpdateViewFromModel(std::uint32_t id)
{
    if (mParamIds.empty() || std::find(mParamIds.begin(), mParamIds.end(), id) == mParamIds.end())
        return;
    // Inverse of the index computation in KeyIndexAt: with first id 100 and offset 12, id 115
    // lights key 3. The search above guarantees that id is not below the first one, so the
    // unsigned subtraction cannot wrap.
    const int i = static_cast<int>(id - mParamIds.front()) - mStartNoteOffset;
    if (i < 0 || i >= mNbKeys)
        return;
    float value = GetParameterController(id).GetValue();
    // NaN is sorted out first because std::clamp would pass it through.
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    const bool pressed = value > 0.0f;
    // Value changes that leave the key lit or unlit cause no repaint.
    if (pressed == mPressed[static_cast<std::size_t>(i)])
        return;
    mPressed[static_cast<std::size_t>(i)] = pressed;
    const auto [left, right] = mKeyRects[static_cast<std::size_t>(i)];
    // The key's column only: a black key covers its white neighbours' edges.
    mLastRepaint = juce::Rectangle<int>(left, 0, std::max(0, right - left) + 1, getHeight());
    repaint(mLastRepaint);
}

// Paints in three passes whose order matters: white keys, the shade over the inactive ones, then
// black keys on top of both.
void SoftKeyboard::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const int H = getHeight();
    for (int i = 0; i < mNbKeys; ++i)
    {
        if (!IsWhiteNote(static_cast<std::uint32_t>(NoteOfKey(i))))
            continue;
        const auto [left, right] = mKeyRects[static_cast<std::size_t>(i)];
        const juce::Rectangle<int> area(left, 0, right - left, H);
        // After a single key changes, only its column is invalid, so white keys outside it are
        // skipped.
        if (g.clipRegionIntersects(area))
            DrawPicture(g, KeyPicture(i), area);
    }
    if (mFirstMidiNote + mStartNoteOffset < mFirstActiveMidiNote)
    {
        int r = -1;
        for (int i = 0; i < mNbKeys; ++i)
            if (IsWhiteNote(static_cast<std::uint32_t>(NoteOfKey(i))) &&
                (i >= static_cast<int>(mParamIds.size()) || NoteOfKey(i) < mFirstActiveMidiNote))
                r = mKeyRects[static_cast<std::size_t>(i)].second;
        if (r >= 0)
        {
            // One rectangle from the first key to r, so the margins between the shaded keys darken
            // as well.
            const int left = mKeyRects.front().first;
            g.setColour(juce::Colour(0x80000000u));
            g.fillRect(left, 0, r - left, H);
        }
    }
    for (int i = 0; i < mNbKeys; ++i)
    {
        if (IsWhiteNote(static_cast<std::uint32_t>(NoteOfKey(i))))
            continue;
        const auto [left, right] = mKeyRects[static_cast<std::size_t>(i)];
        DrawPicture(g, KeyPicture(i), juce::Rectangle<int>(left, 0, right - left, mBlackKeyHeight));
    }
}
} // namespace Veloran::JuceVeloranLib
