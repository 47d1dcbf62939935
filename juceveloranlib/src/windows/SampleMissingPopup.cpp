/*
 * Shows one row per sample parameter whose file could not be found and lets the user point to a
 * replacement. Status reports arrive through SampleChanged, which adds, updates or removes a row
 * and opens or closes the pop-up. A row button posts a message whose handler opens a file chooser;
 * the answer goes to Relocate, which loads the file for the rows with the same missing path, after
 * trying to copy it when mCopyNoRelocate is set. Rows, buttons and path boxes are three vectors
 * that share one index and change together.
 */
#include "juceveloranlib/src/windows/SampleMissingPopup.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/windows/PopupButton.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::SmartComponent;
namespace fs = std::filesystem;

namespace
{
constexpr const char* kTitle = "SampleMissingPopup";

int Trunc(float value)
{
    return static_cast<int>(value);
}

// Preset paths may come from Windows: both separators split them.
std::size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

// Turns "C:\Kits\kick.wav" into "C:/Kits/kick.wav", so that the path also splits into folders
// where a backslash is an ordinary character.
fs::path FsPath(const std::string& text)
{
    std::string copy = text;
    std::replace(copy.begin(), copy.end(), '\\', '/');
    return fs::path(copy);
}

// True when path lies inside folder once both are made canonical.
bool IsInside(const fs::path& path, const fs::path& folder)
{
    std::error_code error;
    const fs::path p = fs::weakly_canonical(path, error);
    if (error)
        return false;
    const fs::path f = fs::weakly_canonical(folder, error);
    if (error || f.empty())
        return false;
    // Whole path elements are compared, so /s/Kits2/a.wav is not inside /s/Kits although the text
    // starts alike. Making both canonical first resolves links and "..", and a path equal to the
    // folder counts as inside.
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi)
    {
        if (fi->empty())
            continue;
        if (pi == p.end() || *pi != *fi)
            return false;
    }
    return true;
}

SampleMissingPopup::FileChooser DefaultChooser()
{
    return [](const std::string& title, const std::string& initialPath, const std::string& patterns,
              std::function<void(std::string)> done) {
        auto chooser = std::make_shared<juce::FileChooser>(juce::String::fromUTF8(title.c_str()),
                                                           juce::File(juce::String::fromUTF8(initialPath.c_str())),
                                                           juce::String::fromUTF8(patterns.c_str()));
        // launchAsync returns at once; the callback holds the shared pointer, which keeps the
        // chooser alive until the user has answered. A cancelled dialog gives an empty File and so
        // an empty string.
        chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [chooser, done](const juce::FileChooser& finished) {
                                 const juce::File file = finished.getResult();
                                 done(file == juce::File() ? std::string() : file.getFullPathName().toStdString());
                             });
    };
}
// The path is shown in the row's text box (a plain component: as its text).
void SetPathText(DeclarativeUI::SmartComponent& box, const std::string& path)
{
    if (auto* entry = dynamic_cast<IPopupTextEntry*>(&box))
        entry->SetEntryText(path);
    else
        box.SetText(path);
}
} // namespace

SampleMissingPopup::FileChooser& SampleMissingPopup::GetFileChooser()
{
    static FileChooser chooser = DefaultChooser();
    return chooser;
}

SampleMissingPopup::SampleMissingPopup(SampleMissingStyle style, bool copyNoRelocate)
    : ZTopLevelComponent(kTitle, kDarkeningParent | kCenterOnOpening), mCopyNoRelocate(copyNoRelocate),
      mStyle(std::move(style))
{}

SampleMissingPopup::~SampleMissingPopup()
{
    for (Manager& manager : mManagers)
        manager.mManager->RemoveListener(this);
    for (auto& button : mRowButtons)
        button->RemoveListener(this);
    if (mOkButton != nullptr)
        mOkButton->RemoveListener(this);
}

std::unique_ptr<SampleMissingPopup> SampleMissingPopup::Create(const XmlTools::Node* node,
                                                               DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string title = DeclarativeUI::GetAttributeOrDefault("title", node, style, "", context.mStringConstants);
    if (title != kTitle)
        VELORAN_THROW("sample-missing-popup must have title=\"SampleMissingPopup\".");
    SampleMissingStyle look;
    const auto find = [&](const char* name) { return DeclarativeUI::FindAttribute(name, node, style); };
    if (const XmlTools::Attribute* background = find("sample-bg-color"))
        look.mPathBackgroundColour = look.mButtonBackgroundColour = ZColour::ColourFromAttribute(background, context);
    if (const XmlTools::Attribute* fontName = find("sample-font"))
    {
        const std::string name =
            DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(fontName), context.mStringConstants);
        juce::Font font = CSingleton<ZFont>::GetInstance()->GetFont(name);
        const float factor = HeightToPointsFactor(font);
        // Once sample-font is given, both size attributes are required. The sizes are in points
        // while setHeight wants JUCE's height: with a factor of 0.8, 20 points become a height of
        // 25.
        const auto points = [&](const char* attribute) {
            return DeclarativeUI::GetRequiredAttributeAs<float>(attribute, node, style, context.mNumericConstants,
                                                                kTitle, 1000.0f);
        };
        look.mPathFont = font;
        look.mPathFont.setHeight(points("sample-textbox-fontsize") / factor);
        look.mButtonFont = font;
        look.mButtonFont.setHeight(points("sample-button-fontsize") / factor);
    }
    if (const XmlTools::Attribute* text = find("sample-text-color"))
        look.mPathTextColour = look.mButtonTextColour = ZColour::ColourFromAttribute(text, context);
    if (const XmlTools::Attribute* hover = find("sample-button-hover"))
        look.mButtonHoverColour = ZColour::ColourFromAttribute(hover, context);
    bool copy = false;
    if (const XmlTools::Attribute* copyAttribute = find("copy-no-relocate"))
        copy = ReadBoolAttribute(copyAttribute, kTitle, context);
    auto popup = std::make_unique<SampleMissingPopup>(std::move(look), copy);
    popup->ReadTopLevelAttributes(node, kTitle, context);
    return popup;
}

void SampleMissingPopup::AddSamplesManager(ISamplesManager* manager)
{
    if (manager == nullptr)
        return;
    for (const Manager& known : mManagers)
        if (known.mManager == manager)
            return;
    // The ids are a snapshot: FindManagerOf and SamplesManagerDestroyed work from this list and do
    // not ask the manager again.
    mManagers.push_back({manager, manager->GetSampleParameterIds()});
    manager->AddListener(this);
}

void SampleMissingPopup::ReportAllSamples(ISamplesManager& manager)
{
    for (const ParamId id : manager.GetSampleParameterIds())
    {
        std::string path;
        const ISamplesManager::Result status = manager.GetSampleStatus(id, path);
        SampleChanged(id, status, path);
    }
}

void SampleMissingPopup::UpdateAfterChildrenLoading()
{
    ZTopLevelComponent::UpdateAfterChildrenLoading();
    mTop = FindChild("SampleMissingPopup Top", true);
    mBottom = FindChild("SampleMissingPopup Bottom", true);
    if (mTop == nullptr || mBottom == nullptr)
        VELORAN_THROW("Missing mandatory Top and/or Bottom part in SampleMissingPopup");
    // The sizes at load time become ratios of the width, from which later layouts are computed; a
    // minimum of 1 keeps the divisions defined.
    const auto w = static_cast<float>(std::max(getWidth(), 1));
    mTopRatio = static_cast<float>(mTop->getHeight()) / w;
    mBottomRatio = static_cast<float>(mBottom->getHeight()) / w;
    mOkButton = FindChild("SampleMissingPopup Ok Button", true);
    if (dynamic_cast<IPopupButton*>(mOkButton) == nullptr)
        VELORAN_THROW("Missing mandatory Ok Button in SampleMissingPopup");
    mOkButton->AddListener(this);
    // A row is 100 pixels high at the loading width: at 800 the ratio is 0.125, so a pop-up
    // widened to 1200 has rows of 150.
    mRowRatio = 100.0f / w;
    mPathFontRatio = mStyle.mPathFont.getHeight() * HeightToPointsFactor(mStyle.mPathFont) / w;
    mButtonFontRatio = mStyle.mButtonFont.getHeight() * HeightToPointsFactor(mStyle.mButtonFont) / w;
    UpdateChildrenBounds();
}

int SampleMissingPopup::WantedHeight() const
{
    const auto w = static_cast<float>(getWidth());
    const auto n = static_cast<float>(mRows.size());
    return Trunc(n * mRowRatio * w) + Trunc(w * mTopRatio) + Trunc(w * mBottomRatio);
}

void SampleMissingPopup::UpdateChildrenBounds()
{
    ZTopLevelComponent::UpdateChildrenBounds();
    // A layout can arrive before the top and bottom parts are known, and again from inside the
    // setSize below; in both cases the base layout is enough.
    if (mInResize || mTop == nullptr || mBottom == nullptr)
        return;
    const int w = getWidth();
    const int wanted = WantedHeight();
    if (wanted != getHeight())
    {
        // The height follows from the row count, so a height set from outside is overruled. The
        // flag stops a nested layout, and the outer one goes on with the new size.
        mInResize = true;
        setSize(w, wanted);
        mInResize = false;
    }
    const auto fw = static_cast<float>(w);
    mTop->setBounds(mTop->getX(), 0, mTop->getWidth(), Trunc(fw * mTopRatio));
    const int b = Trunc(fw * mBottomRatio);
    mBottom->setBounds(mBottom->getX(), getHeight() - b, mBottom->getWidth(), b);
    // Worked through for width 1200 and ratio 0.125: G is 150, m is 15, h is 120 and L is 35; the
    // path box is 960 wide and ends at 995, the button starts at 1030 and takes the remaining 135.
    const int G = Trunc(fw * mRowRatio);
    const int m = G / 10;
    const int h = G - 2 * m;
    const int L = (70 * w) / 2400;
    // The ratios hold points per pixel of width, so the factor is divided out again to get a JUCE
    // height; rows created after this take the scaled fonts.
    mStyle.mPathFont.setHeight(fw * mPathFontRatio / HeightToPointsFactor(mStyle.mPathFont));
    mStyle.mButtonFont.setHeight(fw * mButtonFontRatio / HeightToPointsFactor(mStyle.mButtonFont));
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        const int y = mTop->getY() + mTop->getHeight() + static_cast<int>(i) * G + m;
        SmartComponent& path = *mRowPathBoxes[i];
        path.setBounds(L, y, (4 * w) / 5, h);
        const int x = path.getRight() + L;
        mRowButtons[i]->setBounds(x, y, w - x - L, h);
    }
}

void SampleMissingPopup::UpdateHeight()
{
    // setSize triggers no layout when the size stays the same, so the rows are placed explicitly
    // as well.
    setSize(getWidth(), WantedHeight());
    UpdateChildrenBounds();
}

void SampleMissingPopup::AddOrUpdateRow(ParamId sampleId, const std::string& path)
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mSampleId == sampleId)
        {
            mRows[i].mPath = path;
            SetPathText(*mRowPathBoxes[i], path);
            return;
        }
    // The three vectors must be equally long again before the next layout, which runs over mRows
    // and uses the same index for buttons and boxes. That is why UpdateHeight comes last.
    mRows.push_back({sampleId, path});
    auto button = MakePopupButton("", false);
    auto box = MakeEditingTextBox("");
    button->SetText(mCopyNoRelocate ? "Reimport" : "Locate");
    SetPathText(*box, path);
    // The path is shown as text, never interpreted; a long one is cut with an ellipsis.
    box->mEllipsize = true;
    box->mJustification = juce::Justification::centredLeft;
    box->SetTextColour(mStyle.mPathTextColour);
    box->mBackgroundColour = mStyle.mPathBackgroundColour;
    box->SetFont(mStyle.mPathFont);
    box->mResizeFont = false;
    box->setInterceptsMouseClicks(true, true);
    button->SetTextColour(mStyle.mButtonTextColour);
    button->mBackgroundColour = mStyle.mButtonBackgroundColour;
    // Zero alpha is the style's default and stands for no hover colour: the button then gets a
    // fully transparent one and does not repaint as the mouse passes.
    button->SetHoverColour(mStyle.mButtonHoverColour.getAlpha() != 0 ? mStyle.mButtonHoverColour
                                                                     : juce::Colour(0x00FFFFFFu));
    button->setRepaintsOnMouseActivity(mStyle.mButtonHoverColour.getAlpha() != 0);
    button->SetFont(mStyle.mButtonFont);
    button->mResizeFont = false;
    // A button takes its state colours from the style's now.
    button->UpdateAfterChildrenLoading();
    box->UpdateAfterChildrenLoading();
    button->AddListener(this);
    addAndMakeVisible(*button);
    addAndMakeVisible(*box);
    mRowButtons.push_back(std::move(button));
    mRowPathBoxes.push_back(std::move(box));
    UpdateHeight();
}

void SampleMissingPopup::RemoveRow(ParamId sampleId)
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mSampleId == sampleId)
        {
            mRows.erase(mRows.begin() + static_cast<std::ptrdiff_t>(i));
            mRowButtons[i]->RemoveListener(this);
            mRowButtons.erase(mRowButtons.begin() + static_cast<std::ptrdiff_t>(i));
            mRowPathBoxes.erase(mRowPathBoxes.begin() + static_cast<std::ptrdiff_t>(i));
            UpdateHeight();
            return;
        }
}

void SampleMissingPopup::SampleChanged(ParamId sampleId, int status, const std::string& path)
{
    // Tells Relocate that LoadSample has already reported through the listener, so that it does
    // not report a second time.
    mStatusReported = true;
    // An empty sample is not a missing one: a parameter with no file must not hold a row open.
    // Every other status gives the parameter a row.
    if (status == ISamplesManager::kSuccess || status == ISamplesManager::kEmptySample)
    {
        RemoveRow(sampleId);
        if (mRows.empty() && isVisible())
            Hide();
        return;
    }
    AddOrUpdateRow(sampleId, path);
    if (!isVisible())
        Show();
}

void SampleMissingPopup::SamplesManagerDestroyed(ISamplesManager* manager)
{
    for (auto known = mManagers.begin(); known != mManagers.end(); ++known)
        if (known->mManager == manager)
        {
            // There is no RemoveListener here because the manager is on its way out; its rows go
            // with it, since Locate needs a manager to load through. Erasing invalidates the
            // iterator, hence the return soon after.
            for (const ParamId id : known->mIds)
                RemoveRow(id);
            mManagers.erase(known);
            if (mRows.empty() && isVisible())
                Hide();
            return;
        }
}

void SampleMissingPopup::SamplesManagerReplaced(ISamplesManager* manager)
{
    // The old manager reports its own end; the new one is listened to from now on.
    AddSamplesManager(manager);
}

void SampleMissingPopup::OnClick(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == mOkButton && component != nullptr)
    {
        Hide();
        return;
    }
    for (std::size_t i = 0; i < mRowButtons.size(); ++i)
        if (mRowButtons[i].get() == component)
        {
            // The message carries copies of the id and path, since the row may have moved or gone
            // by the time it is delivered. JUCE takes ownership of the posted message.
            postMessage(new LocateMessage(mRows[i].mSampleId, mRows[i].mPath));
            return;
        }
    ZTopLevelComponent::OnClick(component, event);
}

void SampleMissingPopup::handleMessage(const juce::Message& message)
{
    if (const auto* locate = dynamic_cast<const LocateMessage*>(&message))
        Locate(locate->mSampleId, locate->mPath);
}

// The result points into mManagers and is good only until a manager is added or removed, so
// Relocate looks it up again for each id. The first manager that lists the id wins.
SampleMissingPopup::Manager* SampleMissingPopup::FindManagerOf(ParamId sampleId)
{
    for (Manager& manager : mManagers)
        if (std::find(manager.mIds.begin(), manager.mIds.end(), sampleId) != manager.mIds.end())
            return &manager;
    return nullptr;
}

void SampleMissingPopup::Locate(ParamId sampleId, const std::string& missingPath)
{
    Manager* manager = FindManagerOf(sampleId);
    if (manager == nullptr)
        return;
    std::string filter;
    // Extensions may come with or without the star: ".wav" and "*.aif" together give
    // "*.wav;*.aif".
    for (const std::string& pattern : manager->mManager->GetSampleExtensions())
        filter += (filter.empty() ? "" : ";") + (pattern.rfind('*', 0) == 0 ? pattern : "*" + pattern);
    if (filter.empty())
        filter = "*.wav";
    const std::size_t separator = LastSeparator(missingPath);
    const std::string fileName = separator == std::string::npos ? missingPath : missingPath.substr(separator + 1);
    const juce::Component::SafePointer<SampleMissingPopup> alive(this);
    GetFileChooser()("Locate Sample " + fileName, FsPath(missingPath).string(), filter,
                     [alive, sampleId, missingPath](std::string chosen) {
                         // The editor may have closed while the chooser was open.
                         if (alive == nullptr || chosen.empty())
                             return;
                         alive->Relocate(sampleId, missingPath, chosen);
                     });
}

// Returns the path to load: the copy in the missing file's folder, or chosen unchanged when the
// copy is refused or fails, so that the sample can still be loaded from where it lies. With
// "/s/Kits/kick.wav" missing and "/dl/kick2.wav" chosen, the destination is "/s/Kits/kick2.wav":
// the folder comes from the missing path, the name from the chosen file.
std::string SampleMissingPopup::ReimportDestination(const Manager& manager, const std::string& missingPath,
                                                    const std::string& chosen) const
{
    const std::size_t separator = LastSeparator(missingPath);
    std::string folderText = separator == std::string::npos ? missingPath
                             : separator == 0               ? std::string("/")
                                                            : missingPath.substr(0, separator);
    const fs::path folder = FsPath(folderText);
    const fs::path destination = folder / fs::path(chosen).filename();
    std::error_code error;
    // The user may have picked the very file at the destination, and then there is nothing to
    // copy. A destination that does not exist yet gives false here.
    if (fs::equivalent(fs::path(chosen), destination, error))
        return destination.string();
    // The missing path comes from a preset or the host's state: the copy may
    // only land inside the samples folder and never replaces a file there.
    const fs::path samples = FsPath(manager.mManager->GetSamplesFolder());
    if (!IsInside(destination, samples))
    {
        VLOG("gui", kLogWarning, "Reimport refused: " + destination.string() + " is outside the samples folder");
        return chosen;
    }
    if (fs::exists(destination, error))
    {
        VLOG("gui", kLogWarning, "Reimport refused: " + destination.string() + " already exists");
        return chosen;
    }
    if (!fs::is_regular_file(fs::path(chosen), error))
        return chosen;
    fs::create_directories(folder, error);
    if (error)
        return chosen;
    // Copying to a temporary name first keeps a broken copy from appearing under the final name;
    // within one folder the rename needs no second copy. An old temporary file is overwritten.
    const fs::path temporary = folder / (destination.filename().string() + ".reimport.tmp");
    fs::copy_file(fs::path(chosen), temporary, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(temporary, destination, error);
    if (error)
    {
        fs::remove(temporary, error);
        return chosen;
    }
    return destination.string();
}

void SampleMissingPopup::Relocate(ParamId sampleId, const std::string& missingPath, const std::string& chosen)
{
    Manager* manager = FindManagerOf(sampleId);
    if (manager == nullptr)
        return;
    // Worked out once before the loop, so a file shared by several rows is copied only once.
    const std::string newPath = mCopyNoRelocate ? ReimportDestination(*manager, missingPath, chosen) : chosen;
    // Several samples may share the missing file: one choice relinks them all.
    std::vector<ParamId> ids;
    // The ids are collected first because SampleChanged can erase rows from mRows during the loop
    // below.
    for (const MissingSampleRow& row : mRows)
        if (row.mPath == missingPath)
            ids.push_back(row.mSampleId);
    const juce::Component::SafePointer<SampleMissingPopup> alive(this);
    for (const ParamId id : ids)
    {
        Manager* owner = FindManagerOf(id);
        if (owner == nullptr)
            continue;
        // LoadSample may or may not lead to a SampleChanged call. The flag tells which, and
        // without a report the returned status is passed on here, so the row goes on success and
        // shows the new path on failure.
        mStatusReported = false;
        const int status = owner->mManager->LoadSample(newPath, id, true);
        // Loading may end with this pop-up destroyed; no member may be touched after that.
        if (alive == nullptr)
            return;
        if (!mStatusReported)
            SampleChanged(id, status, newPath);
    }
}
} // namespace Veloran::JuceVeloranLib
