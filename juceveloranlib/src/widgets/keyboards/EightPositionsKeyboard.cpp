/*
 * Builds a piano keyboard from a folder of pictures in which a key has up to eight looks, chosen
 * by its own state and that of the keys just below it. Create reads the XML, the constructor scans
 * the folder into mKeys, and InitAsynchronouslyAtTheEnd turns mKeys into components inside mInner,
 * placed in picture pixels and scaled as a whole to the widget. Toggle callbacks choose pictures
 * and inform the next white key, while mouse callbacks start, move and end notes. The raw key
 * pointers in mKeys hold only until mInner's smart children are cleared, so the two are reset
 * together.
 */
#include "juceveloranlib/src/widgets/keyboards/EightPositionsKeyboard.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ImageHeader.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardAttributes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/keyboards/EightPositionsKeyboard";
constexpr const char* kPositionPathOperation = "EightPositionsKeyboardKey::GetKeyPositionImagePath";
constexpr const char* kNameForm = "EightPositionsKeyboard bitmap name not well formed : "
                                  "key_up_MIDI_bounds_POSXSTART_POSXEND ";

VeloranImageManager& Images()
{
    return *CSingleton<VeloranImageManager>::GetInstance();
}

// The result has at least one piece, so callers may read piece 0 unchecked. Empty pieces are kept:
// "key_60" gives "key" and "60", while "key_" gives "key" and an empty string.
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

// Returns either the subfolders or the regular files of a folder. A folder that cannot be opened
// gives an empty list, because the error goes into the error code instead of an exception.
std::vector<std::filesystem::path> SortedEntries(const std::filesystem::path& folder, bool folders)
{
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (folders ? entry.is_directory(error) : entry.is_regular_file(error))
            entries.push_back(entry.path());
    // Directory iteration has no defined order; sorting makes the scan, and which file wins when
    // two set the same value, the same on every machine.
    std::sort(entries.begin(), entries.end());
    return entries;
}
} // namespace

// ---- Keys -------------------------------------------------------------------------------------------

EightPositionsKeyboardKey::EightPositionsKeyboardKey(const std::string& name, std::uint32_t note,
                                                     UI::IParameterControllerGenerator* generator,
                                                     std::uint32_t paramId)
    : KeyboardKey(name, note, generator, paramId, "EightPositionsKeyboard")
{
    // The key's own hit test reads its position picture; its keyboard places it.
    mIgnoreAlphaHitTest = true;
    mResizeMode = kResizeModeResizing;
}

// Three independent bits give 0 to 7: the key's own state adds 1, a pressed black key just below
// adds 2, a pressed white neighbour below adds 4. A held key whose lower white neighbour is also
// held gives 1 + 4 = 5, which is the picture numbered 6 on disk, since FillMapKeysInfos stores
// number n at index n - 1.
int EightPositionsKeyboardKey::ComputePosition() const
{
    return (GetToggleState() ? 1 : 0) + (mBlackNeighbourPressed ? 2 : 0) + (mLowerNeighbourPressed ? 4 : 0);
}

// Placeholders are resolved at each call, not when the path is stored. An index without a picture
// is logged and gives an empty string, which UpdatePositionImage turns into an invalid image.
std::string EightPositionsKeyboardKey::GetKeyPositionImagePath(std::size_t index) const
{
    if (index < mPositionPaths.size())
    {
        if (mPositionPaths[index].empty())
            VLOG("internal", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kPositionPathOperation),
                 "[EightPositionsKeyboard] Position path is an empty string");
        return Images().ApplyPlaceholders(mPositionPaths[index]);
    }
    VLOG("internal", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kPositionPathOperation),
         "[EightPositionsKeyboard] Trying to access an element at an invalid position, mPositionPaths size : ",
         mPositionPaths.size(), " , position : ", index);
    return std::string();
}

void EightPositionsKeyboardKey::UpdatePositionImage()
{
    const std::string path = GetKeyPositionImagePath(static_cast<std::size_t>(mPosition));
    mImage = path.empty() ? juce::Image() : Images().LoadImageFromFile(path);
    repaint();
}

// Maps the point from the key's current size to the picture's pixels and accepts it only where the
// picture is opaque enough, so a click in a transparent notch reaches the key behind. With a
// picture 40 pixels wide on a key 20 wide, x = 5 reads column 10. Without a picture the plain
// component test decides.
bool EightPositionsKeyboardKey::hitTest(int x, int y)
{
    VLOG("gui_event", kLogNotice, "Down  on component ", GetName());
    if (!mImage.isValid())
        return juce::Component::hitTest(x, y);
    // Both sizes are divisors below.
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;
    const int column = static_cast<int>(static_cast<double>(mImage.getWidth()) / getWidth() * x);
    const int row = static_cast<int>(static_cast<double>(mImage.getHeight()) / getHeight() * y);
    if (column < 0 || row < 0 || column >= mImage.getWidth() || row >= mImage.getHeight())
        return false;
    return mImage.getPixelAt(column, row).getAlpha() > 63;
}

// Stretches the whole picture over the key's bounds, the same mapping hitTest inverts, so what is
// seen and what can be clicked agree.
void EightPositionsKeyboardKey::PaintBackground(juce::Graphics& g)
{
    if (mImage.isValid())
        g.drawImage(mImage, 0, 0, getWidth(), getHeight(), 0, 0, mImage.getWidth(), mImage.getHeight());
}

// ---- Keyboard ----------------------------------------------------------------------------------------

std::unique_ptr<EightPositionsKeyboard> EightPositionsKeyboard::Create(const XmlTools::Node* node,
                                                                       const std::string& name,
                                                                       UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    EightPositionsKeyboardAttributes a;
    // A single parameter id takes precedence over a list; of a list only the first id is used,
    // because CreateKeys counts the others up from it.
    a.mFirstParamId = params.mId != UI::ParametersAttributes::kNoParam ? params.mId
                      : !params.mIds.empty()                           ? params.mIds.front()
                                                                       : UI::ParametersAttributes::kNoParam;
    a.mFolder = UI::SubstituteConstants(UI::ValueOf(RequiredAttribute("img-path", node)), context.mStringConstants);
    a.mMidiFirst = std::atoi(UI::ValueOf(RequiredAttribute("midi-first", node)).c_str());
    a.mNbKeys = std::atoi(UI::ValueOf(RequiredAttribute("nb-keys", node)).c_str());
    if (a.mFirstParamId == UI::ParametersAttributes::kNoParam)
        throw CException(name + ": Attribute (param) required not defined: the parameter of the first key", kSource,
                         __LINE__);
    CheckKeyRange(a.mMidiFirst, a.mNbKeys, name);
    if (const XmlTools::Attribute* scale = UI::FindAttribute("scale-keys-pos-x", node, nullptr))
        a.mScaleKeysPosX = ParseLeadingFloat(UI::ValueOf(scale));
    // Only a positive number turns this on: atoi reads a word such as "true" as 0.
    if (const XmlTools::Attribute* transparency = UI::FindAttribute("transparency", node, nullptr))
        a.mTransparency = std::atoi(UI::ValueOf(transparency).c_str()) > 0;
    if (const XmlTools::Attribute* black = UI::FindAttribute("black-key-height", node, nullptr))
    {
        // Marks the black key share as known, so that OnClick does not measure it from a picture.
        a.mBlackKeyHeightGiven = true;
        a.mBlackKeyHeight = std::atoi(UI::ValueOf(black).c_str());
    }
    return std::make_unique<EightPositionsKeyboard>(name, a, context.mControllerGenerator);
}

// The lookup given to the base class reads mKeys, which does not exist yet while the base
// constructor runs, so it may be called only later. Construction only gathers and checks the
// picture files; the key components come in InitAsynchronouslyAtTheEnd.
EightPositionsKeyboard::EightPositionsKeyboard(const std::string& name,
                                               const EightPositionsKeyboardAttributes& attributes,
                                               UI::IParameterControllerGenerator* generator)
    : ImageKeyboard(name, "EightPositionsKeyboard",
                    [this](std::uint32_t note) -> KeyboardKey* { return GetUpperKey(note); }),
      mGenerator(generator), mAttributes(attributes), mInner(name + "_Transformed")
{
    const std::string folder = Images().ApplyPlaceholders(attributes.mFolder);
    std::string found;
    if (!CSingleton<Resources>::GetInstance()->FindFile(folder + "/info.txt", found, false))
        throw CException(name + ": no keyboard folder " + folder + " (with its info.txt) in the resources", kSource,
                         __LINE__);
    FillMapKeysInfos((std::filesystem::path(found) / (folder + "/info.txt")).parent_path().string());
    mHeld.Clear();
    // The scan drops notes outside the requested range, so an equal count means that each note in
    // the range has its folder: with midi-first 36 and nb-keys 49, exactly notes 36 to 84.
    if (mKeys.size() != static_cast<std::size_t>(attributes.mNbKeys))
        throw CException(name + ": Nb keys in xml (" + std::to_string(attributes.mNbKeys) +
                             ") is different of nb resources files (" + std::to_string(mKeys.size()) + ")",
                         kSource, __LINE__);
    if (!mKeys.empty() && mKeys.begin()->first != static_cast<std::uint32_t>(attributes.mMidiFirst))
        throw CException(name + ": Midi Note found in xml (" + std::to_string(attributes.mMidiFirst) +
                             ") is not in the file (" + std::to_string(mKeys.begin()->first) + ")",
                         kSource, __LINE__);
    mBlackScaleKnown = attributes.mBlackKeyHeightGiven;
    // Until its keys exist the keyboard keeps its size at the GUI's scale.
    mResizeMode = kResizeModeScale;
}

// Held notes are released here, while the keys and mKeys still exist; both are gone by the time
// the base destructor runs.
EightPositionsKeyboard::~EightPositionsKeyboard()
{
    ReleaseHeldKeys();
    mInner.ClearSmartChildren();
}

// Reads one subfolder per note, named like "key_60", and files its pictures by position number.
// Notes outside mMidiFirst to mMidiFirst + mNbKeys - 1 are skipped, so the folder may hold more
// keys than are used. A badly named picture or a key folder without a note throws.
void EightPositionsKeyboard::FillMapKeysInfos(const std::string& folder)
{
    mKeys.clear();
    const auto first = static_cast<long>(mAttributes.mMidiFirst);
    const long end = first + mAttributes.mNbKeys;
    for (const std::filesystem::path& keyFolder : SortedEntries(folder, true))
    {
        const std::vector<std::string> pieces = Split(keyFolder.filename().string());
        if (pieces[0] != "key")
        {
            VLOG("gui", kLogError, SourcePositionPrefix(__FILE__, __LINE__, "EightPositionsKeyboard::FillMapKeysInfos"),
                 "Folder found in EightPositionsKeyboard path is not a key : ", keyFolder.filename().string());
            // This ends the scan and keeps the keys read so far. Names come sorted, so a foreign
            // folder that sorts ahead of the key folders leaves mKeys short, and the constructor's
            // count check then throws.
            return;
        }
        if (pieces.size() < 2 || pieces[1].empty())
        {
            mKeys.clear();
            throw CException(GetName() + ": the key folder " + keyFolder.string() + " names no note", kSource,
                             __LINE__);
        }
        const long note = std::strtol(pieces[1].c_str(), nullptr, 10);
        if (note < first || note >= end)
            continue;
        KeyInfo& key = mKeys[static_cast<std::uint32_t>(note)];
        for (const std::filesystem::path& picture : SortedEntries(keyFolder, false))
        {
            const std::vector<std::string> parts = Split(picture.stem().string());
            std::string number;
            std::string x;
            bool lower = false;
            // Two name forms are accepted. "lower_pos_3_x_120" gives position 3 at x 120 for the
            // lower part, and another first word files the picture under the upper part.
            // "pos_3_x_120" has no first word and belongs to the upper part. Other regular files
            // leave the number empty, become 0 and are rejected below.
            if (parts.size() >= 5 && parts[1] == "pos" && parts[3] == "x")
            {
                number = parts[2];
                x = parts[4];
                lower = parts[0] == "lower";
            }
            else if (parts.size() >= 4 && parts[0] == "pos" && parts[2] == "x")
            {
                number = parts[1];
                x = parts[3];
            }
            const long n = number.empty() ? 0 : std::strtol(number.c_str(), nullptr, 10);
            // Eight positions a key has: any other number names none of them.
            if (n < 1 || n > 8)
            {
                mKeys.clear();
                throw CException(GetName() + ": " + kNameForm + picture.string(), kSource, __LINE__);
            }
            const auto p = static_cast<std::size_t>(n - 1);
            (lower ? key.mLowerPaths : key.mUpperPaths)[p] = picture.string();
            // Both parts share one x per position, and the file read last sets it. In sorted order
            // "lower_" comes before "pos_" and "upper_", so the upper picture's x stays.
            key.mX[p] = static_cast<int>(std::strtol(x.c_str(), nullptr, 10));
        }
    }
}

// For a black key under the black key rule, the position is measured against the opaque share of
// the picture, not its full height. At position 60 of 200 with mBlackScale 0.6 the ratio is 0.3 /
// 0.6 = 0.5. Without a usable height or scale the result is 127, which also avoids a division by
// zero.
std::int32_t EightPositionsKeyboard::ComputeVelocity(bool useBlackKeyRule, bool isWhiteKey, int& position, int& extent)
{
    if (!useBlackKeyRule || isWhiteKey)
        return VelocityFromPosition(position, extent);
    if (extent <= 0 || mBlackScale <= 0.0f)
        return 127;
    return VelocityFromRatio(static_cast<float>(position) / static_cast<float>(extent) / mBlackScale);
}

EightPositionsKeyboardKey* EightPositionsKeyboard::GetUpperKey(std::uint32_t note) const
{
    const auto found = mKeys.find(note);
    return found != mKeys.end() ? found->second.mUpperKey : nullptr;
}

// Makes one upper part per note, plus a lower part for white notes that have a first lower
// picture, and measures the pictures. The parts stay in a local owner until all exist, so an
// exception destroys them and leaves no half-built keyboard.
void EightPositionsKeyboard::CreateKeys()
{
    mTotalWidth = 0;
    std::vector<std::unique_ptr<EightPositionsKeyboardKey>> made;
    std::uint32_t k = 0;
    try
    {
        for (auto& [note, key] : mKeys)
        {
            // The id advances once per note, so both parts of a key share a parameter. With a
            // first id of 200, the third note gets 202.
            const std::uint32_t id = mAttributes.mFirstParamId + k++;
            const std::string prefix = GetName() + "_" + std::to_string(note) + "_";
            if (IsWhiteNote(note) && !key.mLowerPaths[0].empty())
            {
                made.push_back(std::make_unique<EightPositionsKeyboardKey>(prefix + "Lower", note, mGenerator, id));
                key.mLowerKey = made.back().get();
            }
            made.push_back(std::make_unique<EightPositionsKeyboardKey>(prefix + "Upper", note, mGenerator, id));
            key.mUpperKey = made.back().get();
            // Stopping at the first gap keeps index p in mPositionPaths equal to the position
            // number minus one.
            for (std::size_t p = 0; p < 8 && !key.mUpperPaths[p].empty(); ++p)
            {
                // The path must be added before it is measured, because GetKeyPositionImagePath
                // looks it up in this list.
                key.mUpperKey->mPositionPaths.push_back(key.mUpperPaths[p]);
                int w = 0;
                int h = 0;
                GetImageSize(key.mUpperKey->GetKeyPositionImagePath(p), w, h);
                key.mWidth[p] = w;
                key.mUpperHeight[p] = h;
                // The keyboard's width is the furthest right edge of any upper picture: one at x
                // 100 that is 24 wide needs at least 124.
                mTotalWidth = std::max(mTotalWidth, key.mX[p] + key.mWidth[p]);
                if (!key.mLowerPaths[p].empty() && key.mLowerKey != nullptr)
                {
                    key.mLowerKey->mPositionPaths.push_back(key.mLowerPaths[p]);
                    GetImageSize(key.mLowerKey->GetKeyPositionImagePath(p), w, h);
                    // Both parts have a single width entry per position, so where a lower picture
                    // exists LayoutKey gives its width to the upper part too.
                    key.mWidth[p] = w;
                    key.mLowerHeight[p] = h;
                }
            }
        }
    }
    catch (...)
    {
        // The parts die with the local owner during the rethrow, so these pointers would otherwise
        // dangle.
        for (auto& [note, key] : mKeys)
            key.mUpperKey = key.mLowerKey = nullptr;
        throw;
    }
    // From here on the keys are the inner component's smart children (AddKey).
    for (std::unique_ptr<EightPositionsKeyboardKey>& key : made)
        key.release();
}

// Brings both parts of a note to the picture for their current state, then sets their bounds. The
// upper part's position chooses x and width for both, which keeps them aligned. Pictures are
// reloaded only when the position changed or none is loaded.
void EightPositionsKeyboard::LayoutKey(std::uint32_t note)
{
    const auto found = mKeys.find(note);
    if (found == mKeys.end() || found->second.mUpperKey == nullptr)
        return;
    KeyInfo& key = found->second;
    for (EightPositionsKeyboardKey* part : {key.mUpperKey, key.mLowerKey})
    {
        if (part == nullptr)
            continue;
        const int position = part->ComputePosition();
        if (position != part->mPosition || !part->mImage.isValid())
        {
            part->mPosition = position;
            part->UpdatePositionImage();
        }
    }
    const auto p = static_cast<std::size_t>(key.mUpperKey->mPosition);
    key.mUpperKey->setBounds(key.mX[p], 0, key.mWidth[p], key.mUpperHeight[p]);
    if (key.mLowerKey != nullptr)
        key.mLowerKey->setBounds(key.mX[p], 0, key.mWidth[p], key.mLowerHeight[p]);
}

void EightPositionsKeyboard::AddKey(EightPositionsKeyboardKey* key, std::size_t index)
{
    key->AddListener(this);
    // A z-order of 0 puts a child behind its siblings, while the form without a number puts it in
    // front. With transparency and 24 notes, indices 0 to 11 each go in front of what is there and
    // 12 to 23 each go behind it. Both parts of a note carry the same index.
    if (mAttributes.mTransparency && index < mKeys.size() / 2)
        mInner.addAndMakeVisible(key);
    else
        mInner.addAndMakeVisible(key, 0);
    LayoutKey(key->GetNote());
    mInner.AddSmartChild(key);
}

void EightPositionsKeyboard::UpdateAfterChildrenLoading()
{
    // Turns the given height into a share of the keyboard's height: 90 on a keyboard 150 high
    // gives 0.6.
    if (mAttributes.mBlackKeyHeightGiven && getHeight() > 0)
        mBlackScale = static_cast<float>(mAttributes.mBlackKeyHeight) / static_cast<float>(getHeight());
}

// Can run again on a keyboard that already has keys: sounding notes are ended first, the old
// children are cleared, and the pointers to them are reset before new keys are made. Layout
// follows creation, because it needs mTotalWidth.
void EightPositionsKeyboard::InitAsynchronouslyAtTheEnd()
{
    ReleaseHeldKeys();
    mInner.ClearSmartChildren();
    for (auto& [note, key] : mKeys)
        key.mUpperKey = key.mLowerKey = nullptr;
    CreateKeys();
    addAndMakeVisible(mInner);
    std::size_t i = 0;
    for (auto& [note, key] : mKeys)
    {
        AddKey(key.mUpperKey, i);
        if (key.mLowerKey != nullptr)
            AddKey(key.mLowerKey, i);
        ++i;
    }
    const float scale = GetScaleFactor() > 0.0f ? GetScaleFactor() : 1.0f;
    // The inner component is sized in unscaled units, since its transform does the scaling: a
    // height of 150 at a scale factor of 1.5 gives 100.
    mInner.setBounds(0, 0, mTotalWidth, static_cast<int>(static_cast<float>(getHeight()) / scale));
    UpdateChildrenBounds();
    // Both callbacks ignore a note without the part in question, so the stacking order can be
    // computed from note numbers alone. Passing false raises a key without taking keyboard focus.
    const auto upper = [&](std::uint32_t note) {
        if (EightPositionsKeyboardKey* key = GetUpperKey(note))
            key->toFront(false);
    };
    const auto lower = [&](std::uint32_t note) {
        const auto found = mKeys.find(note);
        if (found != mKeys.end() && found->second.mLowerKey != nullptr)
            found->second.mLowerKey->toFront(false);
    };
    StackKeysFromTheEdges(static_cast<std::uint32_t>(mAttributes.mMidiFirst), static_cast<std::uint32_t>(mKeys.size()),
                          upper, lower);
    // With its keys in place the keyboard follows its parent's size.
    mResizeMode = kResizeModeResizing;
}

void EightPositionsKeyboard::UpdateChildrenBounds()
{
    // No width means no keys have been measured yet, and the width is a divisor below.
    if (mTotalWidth <= 0)
        return;
    // A new size may come with a new size folder: every part takes its picture again.
    for (auto& [note, key] : mKeys)
    {
        // LayoutKey skips the reload when the position is unchanged, hence the explicit reload of
        // each part after it.
        LayoutKey(note);
        for (EightPositionsKeyboardKey* part : {key.mUpperKey, key.mLowerKey})
            if (part != nullptr)
                part->UpdatePositionImage();
    }
    // A widget 600 wide over pictures 1200 wide gives 0.5. The transform uses one factor for both
    // axes, so mScaleKeysPosX stretches the height as well. OnMouseDrag must use the same product.
    mScale = static_cast<float>(getWidth()) / static_cast<float>(mTotalWidth);
    mInner.setTransform(juce::AffineTransform::scale(mScale * mAttributes.mScaleKeysPosX));
    mInner.repaint();
    repaint();
}

// Records that a key below was pressed or released and refreshes the parts whose flag changed. A
// note outside the keyboard is ignored, so callers need not check the upper edge.
void EightPositionsKeyboard::SetNeighbourFlag(std::uint32_t note, bool black, bool pressed)
{
    const auto found = mKeys.find(note);
    if (found == mKeys.end())
        return;
    for (EightPositionsKeyboardKey* part : {found->second.mUpperKey, found->second.mLowerKey})
    {
        if (part == nullptr)
            continue;
        bool& flag = black ? part->mBlackNeighbourPressed : part->mLowerNeighbourPressed;
        if (flag == pressed)
            continue;
        flag = pressed;
        part->mPosition = part->ComputePosition();
        part->UpdatePositionImage();
    }
    // Each position has its own x and size, so a new picture also needs new bounds.
    LayoutKey(note);
}

// Refreshes the key that changed, then hands its state to the next white key, whose picture
// depends on it. Nothing is passed downwards.
void EightPositionsKeyboard::OnToggleStateChanged(UI::SmartComponent* component)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (key == nullptr)
        return;
    const std::uint32_t a = key->GetNote();
    const int position = key->ComputePosition();
    if (position != key->mPosition || !key->mImage.isValid())
    {
        key->mPosition = position;
        key->UpdatePositionImage();
    }
    LayoutKey(a);
    // The note above a black one is white. From a white note the next white one is one or two
    // semitones up: 64 passes its state to 65, while 60 skips the black 61 and reaches 62.
    if (!IsWhiteNote(a))
        SetNeighbourFlag(a + 1, true, key->GetToggleState());
    else
        SetNeighbourFlag(IsWhiteNote(a + 1) ? a + 1 : a + 2, false, key->GetToggleState());
}

void EightPositionsKeyboard::OnClick(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (key == nullptr)
        return;
    const std::uint32_t a = key->GetNote();
    // Measured once, on the first black key clicked, and then used for all black keys. It has to
    // precede PressKey, so that this first click already uses the result.
    if (!mBlackScaleKnown && !IsWhiteNote(a))
    {
        // How far down the black key's picture is opaque: that share of its height plays.
        mBlackScale = 1.0f;
        const juce::Image& image = key->mImage;
        bool opaqueSeen = false;
        for (int row = 10; image.isValid() && row < image.getHeight(); ++row)
        {
            bool opaque = false;
            for (int column = 0; column < image.getWidth() && !opaque; ++column)
                opaque = image.getPixelAt(column, row).getAlpha() > 0;
            if (opaque)
                opaqueSeen = true;
            else if (opaqueSeen)
            {
                // The first fully transparent row after a visible one marks the lower edge. In a
                // picture 200 high whose row 120 is the first such row, the share is 120 / 200 =
                // 0.6. If no such row is found, it stays 1.
                mBlackScale = static_cast<float>(row) / static_cast<float>(image.getHeight());
                break;
            }
        }
        mBlackScaleKnown = true;
    }
    PressKey(*key, a, event);
}

void EightPositionsKeyboard::OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent&)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (key == nullptr)
        return;
    // The note is released under the key the press began on, even after a glide, because
    // OnMouseDrag keeps that key as the handle.
    ReleaseKey(key->GetNote());
}

// Moves the sounding note to the key now under the pointer. The drag events come from the key
// first pressed, so that key identifies the held note while the sounding note changes.
void EightPositionsKeyboard::OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    auto* parentKey = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (parentKey == nullptr)
        return;
    const std::uint32_t p = parentKey->GetNote();
    // X and Y are in mInner's unscaled coordinates, but getComponentAt expects the widget's own.
    // With a key at x 400, an event x of 30 and a factor of 0.5, X is 430 and the lookup uses 215.
    const int X = parentKey->getX() + event.x;
    const int Y = parentKey->getY() + event.y;
    const float factor = mScale * mAttributes.mScaleKeysPosX;
    auto* target = dynamic_cast<EightPositionsKeyboardKey*>(getComponentAt(
        static_cast<int>(static_cast<float>(X) * factor), static_cast<int>(static_cast<float>(Y) * factor)));
    MouseHeldNotes::Sounding* parent = mHeld.Find(p);
    // Over a gap or outside the keys nothing changes and the current note keeps sounding.
    if (target == nullptr || parent == nullptr)
        return;
    const std::uint32_t cur = parent->mNote;
    const std::uint32_t next = target->GetNote();
    const int yK = Y - target->getY();
    if (!MouseHeldNotes::GlideMoves(*parent, next, X, Y, target->getY(), 0))
        return;
    parent->mX = X;
    parent->mY = Y;
    VLOG("gui_event", kLogNotice, "Drag kbd - release note ", cur);
    // The old note ends before the new one starts, since both are filed under the same pressed key
    // p.
    NoteOffMouse(p);
    // Same rule as ComputeVelocity: the depth within the target key, divided by the opaque share
    // for black keys. A key without height counts as full depth.
    float ratio = target->getHeight() > 0 ? static_cast<float>(yK) / static_cast<float>(target->getHeight()) : 1.0f;
    if (!IsWhiteNote(next) && mBlackScale > 0.0f)
        ratio /= mBlackScale;
    const auto velocity = static_cast<std::uint32_t>(VelocityFromRatio(ratio));
    VLOG("gui_event", kLogNotice, "Drag event from ", p, " to ", next, "(velo:", velocity, ")");
    NoteOnMouse(next, velocity, p);
}
} // namespace Veloran::JuceVeloranLib
