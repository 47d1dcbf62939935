/*
 * Builds an on-screen keyboard from a folder of key pictures whose file names give state, note and
 * position, and plays it with the mouse. Create reads the attributes, and the constructor scans
 * the folder into mKeys and refuses a set that does not match the requested notes. The key
 * components come later, in InitAsynchronouslyAtTheEnd; until then the key pointers in mKeys are
 * null. Sizes are worked out from the pictures at each bounds update and applied again when a key
 * changes state. Click, drag and release all refer to the key first pressed.
 */
#include "juceveloranlib/src/widgets/keyboards/Keyboard.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ImageHeader.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardAttributes.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardKey.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/keyboards/Keyboard";

VeloranImageManager& Images()
{
    return *CSingleton<VeloranImageManager>::GetInstance();
}

// Empty pieces are kept and a text without an underscore gives one piece.
// "key_up_60_bounds_120_140" gives 6 pieces, and 7 with "_top" added, which is how a split
// keyboard is recognised.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find('_', start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

bool PositiveInt(const XmlTools::Node* node, const char* attribute)
{
    // Goes through atoi, so a missing attribute, "0" and a word such as "true" all count as off.
    const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, nullptr);
    return found != nullptr && std::atoi(UI::ValueOf(found).c_str()) > 0;
}

// The pitch-class distance back to the white key before a white one.
int PreviousWhiteDistance(std::uint32_t note)
{
    // C goes back one semitone to B and F one to E; the other white keys have a black key in
    // between. The result means nothing for a black note, so callers check IsWhiteNote first.
    switch (note % 12)
    {
    case 0:
    case 5:
        return 1;
    default:
        return 2;
    }
}
} // namespace

std::unique_ptr<Keyboard> Keyboard::Create(const XmlTools::Node* node, const std::string& name,
                                           UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    KeyboardAttributes a;
    // A single parameter id wins over a list, and of a list only the first id counts, since the
    // other keys' ids are counted up from it. With neither, the check below refuses the keyboard.
    a.mFirstParamId = params.mId != UI::ParametersAttributes::kNoParam ? params.mId
                      : !params.mIds.empty()                           ? params.mIds.front()
                                                                       : UI::ParametersAttributes::kNoParam;
    const std::string folder =
        UI::SubstituteConstants(UI::ValueOf(RequiredAttribute("img-path", node)), context.mStringConstants);
    a.mFolder = Images().ApplyPlaceholders(folder);
    a.mMidiFirst = std::atoi(UI::ValueOf(RequiredAttribute("midi-first", node)).c_str());
    a.mNbKeys = std::atoi(UI::ValueOf(RequiredAttribute("nb-keys", node)).c_str());
    if (a.mFirstParamId == UI::ParametersAttributes::kNoParam)
        throw CException(name + ": Attribute (param) required not defined: the parameter of the first key", kSource,
                         __LINE__);
    CheckKeyRange(a.mMidiFirst, a.mNbKeys, name);
    if (const XmlTools::Attribute* scale = UI::FindAttribute("scale-keys-pos-x", node, nullptr))
        a.mScaleKeysPosX = ParseLeadingFloat(UI::ValueOf(scale));
    a.mTransparency = PositiveInt(node, "transparency");
    a.mAdjustSpacing = PositiveInt(node, "adjust-spacing");
    a.mMinimalSpacing = UI::GetAttributeOrDefault<int>("minimal-spacing", node, nullptr, 0, context.mNumericConstants);
    // Unlike the other attributes here, the margin may also come from the predefined style. It is
    // read as a double and then cut to a whole number.
    a.mDragMargin =
        UI::TruncateToInt(UI::GetAttributeOrDefault<double>("drag-margin", node, UI::GetPredefinedStyle(node, context),
                                                            10.0, context.mNumericConstants),
                          name + ": drag-margin");
    return std::make_unique<Keyboard>(name, a, context.mControllerGenerator);
}

Keyboard::Keyboard(const std::string& name, const KeyboardAttributes& attributes,
                   UI::IParameterControllerGenerator* generator)
    : ImageKeyboard(name, "Keyboard",
                    [this](std::uint32_t note) -> KeyboardKey* {
                        // mKeys is constructed after the base class that receives this lookup, so
                        // the lookup must not be called while the base is being built. An unknown
                        // note gives null.
                        const auto found = mKeys.find(note);
                        return found != mKeys.end() ? found->second.mTopKey : nullptr;
                    }),
      mGenerator(generator), mAttributes(attributes)
{
    std::string found;
    if (!CSingleton<Resources>::GetInstance()->FindFile(attributes.mFolder + "/info.txt", found, false))
        throw CException(name + ": no keyboard folder " + attributes.mFolder + " (with its info.txt) in the resources",
                         kSource, __LINE__);
    // FindFile gives the directory under which the relative path was found, so the path is joined
    // again to reach the picture folder. Only the place of info.txt matters here; its content is
    // not read.
    const std::filesystem::path info = std::filesystem::path(found) / (attributes.mFolder + "/info.txt");
    FillMapKeysInfos(info.parent_path().string());
    // Pictures of notes outside the range never enter mKeys, so an equal count means that each
    // note of the range has at least one picture.
    if (mKeys.size() != static_cast<std::size_t>(attributes.mNbKeys))
        throw CException(name + ": Nb keys in xml (" + std::to_string(attributes.mNbKeys) +
                             ") is different of nb resources files (" + std::to_string(mKeys.size()) + ")",
                         kSource, __LINE__);
    if (!mKeys.empty() && mKeys.begin()->first != static_cast<std::uint32_t>(attributes.mMidiFirst))
        throw CException(name + ": Midi Note found in xml (" + std::to_string(attributes.mMidiFirst) +
                             ") is not in the file (" + std::to_string(mKeys.begin()->first) + ")",
                         kSource, __LINE__);
    // The layout scales every key by its pictures' sizes: a key without both
    // readable pictures cannot be laid out.
    for (const auto& [note, key] : mKeys)
    {
        // Only the main up and down pictures are required. The bottom ones are optional, and
        // CreateKeys makes no bottom key where the down one is missing.
        for (const std::string* path : {&key.mUpPath, &key.mDownPath})
        {
            int w = 0;
            int h = 0;
            if (path->empty() || !GetImageSize(*path, w, h) || w <= 0 || h <= 0)
                throw CException(name + ": key " + std::to_string(note) + " needs readable up and down pictures (" +
                                     (path->empty() ? std::string("missing") : *path) + ")",
                                 kSource, __LINE__);
        }
    }
    mHeld.Clear();
}

// The listener's own destructor stops listening to the keys.
Keyboard::~Keyboard()
{
    // Must happen while mKeys is still alive: mHeld belongs to the base class, outlives mKeys, and
    // finds its keys through the lookup that reads mKeys.
    ReleaseHeldKeys();
}

void Keyboard::FillMapKeysInfos(const std::string& folder)
{
    mKeys.clear();
    // Sorted: the split flag is the last name's, whatever the file system lists first.
    std::vector<std::filesystem::path> files;
    // With an error code, a folder that cannot be opened gives no files instead of an exception,
    // and the constructor's count check then refuses any keyboard of one key or more.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const auto first = static_cast<std::uint32_t>(mAttributes.mMidiFirst);
    // One past the last note: a first note of 36 and 49 keys accept 36 to 84.
    const auto end = first + static_cast<std::uint32_t>(mAttributes.mNbKeys);
    for (const std::filesystem::path& file : files)
    {
        const std::vector<std::string> pieces = Split(file.stem().string());
        // Skips files that are not key pictures, info.txt among them, and guarantees that pieces 0
        // to 4 exist for the reads below.
        if (pieces.size() < 5)
            continue;
        // Set anew for each file. Inside the loop it describes the current name, so piece 6 is
        // read only when there are 7 pieces; after the loop it describes the whole keyboard.
        mSplit = pieces.size() == 7;
        // Empties the map before throwing, so no half-read set of keys is left behind. It does not
        // return, so the lines after a call can rely on the form checked.
        const auto fail = [&](const char* form) {
            mKeys.clear();
            throw CException(GetName() + ": Keyboard bitmap name not well formed : " + form + " " + file.string(),
                             kSource, __LINE__);
        };
        if (pieces[0] != "key" || pieces[3] != "bounds")
            fail("key_up_MIDI_bounds_POSXSTART_POSXEND");
        const long note = std::strtol(pieces[2].c_str(), nullptr, 10);
        // Tested before the state and the half, so a picture outside the range is skipped even if
        // those pieces are malformed.
        if (note < static_cast<long>(first) || note >= static_cast<long>(end))
            continue;
        if (pieces[1] != "up" && pieces[1] != "down")
            fail("key_up_MIDI_bounds_POSXSTART_POSXEND");
        if (mSplit && pieces[6] != "top" && pieces[6] != "bottom")
            fail("key_up_MIDI_bounds_POSXSTART_POSXEND_top");
        KeyInfo& key = mKeys[static_cast<std::uint32_t>(note)];
        const bool bottom = mSplit && pieces[6] == "bottom";
        // The scaled position is truncated: 121 with a scale of 0.5 becomes 60. The top and bottom
        // pictures of one state share a single X, so the last file in sorted order decides it.
        const int x = static_cast<int>(static_cast<float>(std::strtol(pieces[4].c_str(), nullptr, 10)) *
                                       mAttributes.mScaleKeysPosX);
        if (pieces[1] == "down")
        {
            (bottom ? key.mDownBottomPath : key.mDownPath) = file.string();
            key.mDownX = x;
        }
        else
        {
            (bottom ? key.mUpBottomPath : key.mUpPath) = file.string();
            key.mUpX = x;
        }
    }
}

std::int32_t Keyboard::ComputeVelocity(bool useBlackKeyRule, bool isWhiteKey, int& position, int& extent)
{
    // Black keys reach full velocity halfway down. With a height of 200, a press at 50 gives 2 x
    // 50 / 200 = 0.5, so 63, and a press at 100 or lower gives 127. Neither position nor extent is
    // changed here.
    if (!useBlackKeyRule || isWhiteKey)
        return VelocityFromPosition(position, extent);
    // Tested before dividing, because a negative extent would turn a press below the top into a
    // negative ratio and so into velocity 1.
    if (extent <= 0)
        return 127;
    return VelocityFromRatio(2.0f * static_cast<float>(position) / static_cast<float>(extent));
}

KeyboardKey* Keyboard::GetKey(std::uint32_t note) const
{
    // Gives null both for a note outside the keyboard and for a key that has not been built yet.
    const auto found = mKeys.find(note);
    return found != mKeys.end() ? found->second.mTopKey : nullptr;
}

void Keyboard::CreateKeys()
{
    // Owned here until every key is made: a key that fails takes none with it.
    std::vector<std::unique_ptr<KeyboardKey>> made;
    // Hovering shows the same picture as not hovering, so only the toggle state changes a key's
    // look. The raw pointer returned stays valid while the vector grows, since growth moves only
    // the owning pointers.
    const auto make = [&](const std::string& name, std::uint32_t note, std::uint32_t id, const std::string& down,
                          const std::string& up) {
        made.push_back(std::make_unique<KeyboardKey>(name, note, mGenerator, id));
        KeyboardKey* key = made.back().get();
        key->AddImage(Button::kImageOn, down);
        key->AddImage(Button::kImageHoverOn, down);
        key->AddImage(Button::kImageOff, up);
        key->AddImage(Button::kImageHoverOff, up);
        return key;
    };
    std::uint32_t k = 0;
    try
    {
        for (auto& [note, key] : mKeys)
        {
            // mKeys is walked in note order, so parameter ids follow the notes: with a first id of
            // 100 and a first note of 36, note 40 gets 104. Both halves of a split key share one
            // id and one note.
            const std::uint32_t id = mAttributes.mFirstParamId + k++;
            key.mTopKey = make(GetName() + "_" + std::to_string(note), note, id, key.mDownPath, key.mUpPath);
            if (mSplit && !key.mDownBottomPath.empty())
                key.mBottomKey = make(GetName() + "_" + std::to_string(note) + "_Bottom", note, id, key.mDownBottomPath,
                                      key.mUpBottomPath);
        }
    }
    catch (...)
    {
        // The keys are destroyed with "made" as the exception leaves, so mKeys must let go of them
        // first or GetKey would hand out dangling pointers.
        for (auto& [note, key] : mKeys)
            key.mTopKey = key.mBottomKey = nullptr;
        throw;
    }
    // From here on the keys are the keyboard's smart children (AddKey).
    for (std::unique_ptr<KeyboardKey>& key : made)
        key.release();
}

void Keyboard::RemoveKeyOffset()
{
    const auto first = mKeys.find(static_cast<std::uint32_t>(mAttributes.mMidiFirst));
    if (first == mKeys.end())
        return;
    // Moves the keyboard's left edge to 0: if the first key has its down picture at 118 and its up
    // picture at 120, all keys move left by 118. A rebuild finds the edge at 0 already and moves
    // nothing.
    mXOffset = std::min(first->second.mDownX, first->second.mUpX);
    for (auto& [note, key] : mKeys)
    {
        key.mDownX -= mXOffset;
        key.mUpX -= mXOffset;
    }
}

void Keyboard::AddKey(KeyboardKey* key, std::size_t index)
{
    // The index sets the stacking. With transparency, keys of the lower half go to the front, each
    // over the one before; all others go to the back, each behind those already added. Of 49 keys,
    // 0 to 23 go to the front.
    key->AddListener(this);
    // Towards the middle of the keyboard keys cover their outer neighbours.
    if (mAttributes.mTransparency && index < mKeys.size() / 2)
        addAndMakeVisible(key);
    else
        addAndMakeVisible(key, 0);
    // Only X lasts from these bounds. UpdateKeysGeometry reads it back from the component and
    // replaces the picture's own size with one scaled to the keyboard.
    SetKeyBoundsFromImage(key, mKeys.at(key->GetNote()).mUpX);
    AddSmartChild(key);
}

void Keyboard::InitAsynchronouslyAtTheEnd()
{
    // Nothing of an earlier build plays on.
    ReleaseHeldKeys();
    // mKeys holds plain pointers to the children cleared here, so they are nulled right after,
    // before CreateKeys, which may throw.
    ClearSmartChildren();
    for (auto& [note, key] : mKeys)
        key.mTopKey = key.mBottomKey = nullptr;
    CreateKeys();
    // Must come before the keys are added, because AddKey places each one at its mUpX.
    RemoveKeyOffset();
    if (mSplit)
    {
        LayoutSplitKeys();
        return;
    }
    std::size_t i = 0;
    for (auto& [note, key] : mKeys)
        AddKey(key.mTopKey, i++);
    UpdateChildrenBounds();
}

void Keyboard::LayoutSplitKeys()
{
    std::size_t i = 0;
    for (auto& [note, key] : mKeys)
    {
        // Both halves get the same index; the order this gives is then redone by the stacking
        // below, which needs all keys to be children already.
        AddKey(key.mTopKey, i);
        if (key.mBottomKey != nullptr)
            AddKey(key.mBottomKey, i);
        ++i;
    }
    // Notes without a key are ignored, and so are missing bottom halves below. Passing false to
    // toFront keeps the keyboard focus where it is.
    const auto top = [&](std::uint32_t note) {
        if (KeyboardKey* key = GetKey(note))
            key->toFront(false);
    };
    const auto bottom = [&](std::uint32_t note) {
        const auto found = mKeys.find(note);
        if (found != mKeys.end() && found->second.mBottomKey != nullptr)
            found->second.mBottomKey->toFront(false);
    };
    StackKeysFromTheEdges(static_cast<std::uint32_t>(mAttributes.mMidiFirst), static_cast<std::uint32_t>(mKeys.size()),
                          top, bottom);
    UpdateChildrenBounds();
}

void Keyboard::SetKeyBoundsFromImage(KeyboardKey* key, int x)
{
    int w = 0;
    int h = 0;
    // An unreadable picture gives an empty key, which UpdateKeysGeometry recognises by its zero
    // width and leaves alone.
    if (!GetImageSize(key->GetImagePath(Button::kImageOff), w, h))
        w = h = 0;
    key->setBounds(x, 0, w, h);
}

void Keyboard::SetKeyStateBounds(std::uint32_t note, bool pressed)
{
    const auto found = mKeys.find(note);
    if (found == mKeys.end())
        return;
    const KeyInfo& key = found->second;
    const juce::Rectangle<int> area =
        pressed ? juce::Rectangle<int>(key.mPressedX, 0, key.mPressedWidth, key.mPressedHeight)
                : juce::Rectangle<int>(key.mReleasedX, 0, key.mReleasedWidth, key.mReleasedHeight);
    // Both halves take the same rectangle, whose size was worked out from the top key's pictures.
    for (KeyboardKey* part : {key.mTopKey, mSplit ? key.mBottomKey : nullptr})
        if (part != nullptr)
            part->setBounds(area);
}

void Keyboard::UpdateChildrenBounds()
{
    // The base goes first, so the key bounds set afterwards are the ones that stay.
    SmartComponent::UpdateChildrenBounds();
    UpdateKeysGeometry();
}

void Keyboard::UpdateKeysGeometry()
{
    const float H = static_cast<float>(getHeight());
    for (auto& [note, key] : mKeys)
    {
        if (key.mTopKey == nullptr || key.mTopKey->getWidth() <= 0)
            continue;
        // Both states share the X the component has now. SetKeyStateBounds puts the same X back,
        // so repeated updates do not make the keys drift.
        key.mPressedX = key.mReleasedX = key.mTopKey->getX();
        int w = 0;
        int h = 0;
        if (GetImageSize(key.mTopKey->GetImagePath(Button::kImageOn), w, h) && h > 0)
        {
            // Each picture is scaled to fill the keyboard's height and keeps its proportions: 40 x
            // 200 in a height of 100 becomes 20 x 100. Widths start again from the pictures each
            // time, so earlier spacing corrections do not add up.
            const float s = H / static_cast<float>(h);
            key.mPressedWidth = static_cast<int>(static_cast<float>(w) * s);
            key.mPressedHeight = static_cast<int>(static_cast<float>(h) * s);
        }
        if (GetImageSize(key.mTopKey->GetImagePath(Button::kImageOff), w, h) && h > 0)
        {
            const float s = H / static_cast<float>(h);
            key.mReleasedWidth = static_cast<int>(static_cast<float>(w) * s);
            key.mReleasedHeight = static_cast<int>(static_cast<float>(h) * s);
        }
        SetKeyStateBounds(note, false);
    }
    if (!mAttributes.mAdjustSpacing)
        return;
    // Gap between a white key and the white key before it, negative when they overlap: a key at 50
    // after one at 20 with width 28 has a gap of 2. Call it only for an eligible note, as at()
    // throws for a missing key.
    const auto gapOf = [&](std::uint32_t note, std::uint32_t& previous) {
        previous = note - static_cast<std::uint32_t>(PreviousWhiteDistance(note));
        const KeyInfo& key = mKeys.at(note);
        const KeyInfo& before = mKeys.at(previous);
        return key.mPressedX - (before.mPressedX + before.mPressedWidth);
    };
    // The comparison with the distance keeps the unsigned subtraction from wrapping: note 0 is a C
    // and has no note before it. The lowest white key is left out too when its predecessor is not
    // on the keyboard.
    const auto eligible = [&](std::uint32_t note) {
        if (!IsWhiteNote(note) || note < static_cast<std::uint32_t>(PreviousWhiteDistance(note)))
            return false;
        const KeyInfo& key = mKeys.at(note);
        return key.mTopKey != nullptr && key.mTopKey->getWidth() > 0 &&
               mKeys.count(note - static_cast<std::uint32_t>(PreviousWhiteDistance(note))) != 0;
    };
    // A starting value only. If no note is eligible it stays, and the second loop then changes
    // nothing.
    int smallest = 1000;
    for (const auto& [note, key] : mKeys)
    {
        std::uint32_t previous = 0;
        if (eligible(note))
            smallest = std::min(smallest, gapOf(note, previous));
    }
    // All white gaps become the smallest one found, but not less than the minimal spacing. Gaps of
    // 2, 5 and 3 with a minimum of 0 give a target of 2.
    const int target = std::max(smallest, mAttributes.mMinimalSpacing);
    for (const auto& [note, key] : mKeys)
    {
        std::uint32_t previous = 0;
        if (!eligible(note))
            continue;
        const int gap = gapOf(note, previous);
        if (gap == target)
            continue;
        KeyInfo& before = mKeys.at(previous);
        // The earlier key is widened or narrowed and no key moves: a gap of 5 with a target of 2
        // adds 3 to its width. Each white key precedes just one other, so a correction does not
        // disturb another gap.
        before.mPressedWidth += gap - target;
        before.mReleasedWidth += gap - target;
        SetKeyStateBounds(previous, false);
    }
}

void Keyboard::OnToggleStateChanged(UI::SmartComponent* component)
{
    // The up and down pictures may differ in size, so the bounds follow the state. Components that
    // are not keys are ignored.
    if (auto* key = dynamic_cast<KeyboardKey*>(component))
        SetKeyStateBounds(key->GetNote(), key->GetToggleState());
}

void Keyboard::OnClick(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    auto* key = dynamic_cast<KeyboardKey*>(component);
    if (key == nullptr)
        return;
    PressKey(*key, key->GetNote(), event);
}

void Keyboard::OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent&)
{
    auto* key = dynamic_cast<KeyboardKey*>(component);
    if (key == nullptr)
        return;
    // JUCE sends the mouse-up to the component where the press began, so this ends the note held
    // under that key, even if a drag has moved on to another.
    ReleaseKey(key->GetNote());
}

void Keyboard::OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    auto* parentKey = dynamic_cast<KeyboardKey*>(component);
    if (parentKey == nullptr)
        return;
    const std::uint32_t p = parentKey->GetNote();
    // Drag events are relative to the key first pressed, so they are converted to the keyboard's
    // coordinates to find the key under the mouse.
    const int X = parentKey->getX() + event.x;
    const int Y = parentKey->getY() + event.y;
    auto* target = dynamic_cast<KeyboardKey*>(getComponentAt(X, Y));
    MouseHeldNotes::Sounding* parent = mHeld.Find(p);
    // Away from any key the current note sounds on, and a drag without a held note starts nothing.
    if (target == nullptr || parent == nullptr)
        return;
    // Copied now, because the note off below may drop the entry that parent points to.
    const std::uint32_t cur = parent->mNote;
    const std::uint32_t next = target->GetNote();
    if (!mSplit)
    {
        if (next == cur)
            return;
    }
    else
    {
        // Rounded up after scaling: a margin of 10 at a scale of 1.25 becomes 13 pixels.
        const int margin = static_cast<int>(std::ceil(static_cast<float>(mAttributes.mDragMargin) * GetScaleFactor()));
        if (!MouseHeldNotes::GlideMoves(*parent, next, X, Y, target->getY(), margin))
            return;
        // Stored only when the note changes, so this is the place of the last change and not of
        // the last mouse event. It must be written before the note off.
        parent->mX = X;
        parent->mY = Y;
    }
    VLOG("gui_event", kLogNotice, "Drag kbd - release note ", cur);
    // The old note ends before the next one starts, both under the pressed key's note, so one
    // press sounds one note at a time.
    NoteOffMouse(p);
    // event.y counts from the top of the pressed key, which suits the target as well because all
    // keys lie at Y 0. The plain rule applies here to black keys too.
    const auto velocity = static_cast<std::uint32_t>(VelocityFromPosition(event.y, target->getHeight()));
    VLOG("gui_event", kLogNotice, "Drag event from ", p, " to ", next, "(velo:", velocity, ")");
    NoteOnMouse(next, velocity, p);
}
} // namespace Veloran::JuceVeloranLib
