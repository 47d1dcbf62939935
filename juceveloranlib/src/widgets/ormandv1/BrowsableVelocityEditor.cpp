/*
 * Lets the user load, save and delete velocity curve profiles from a popup menu opened by a button
 * beside a curve editor. A click rescans the profiles, makes one row for each and shows the menu;
 * the chosen id comes back later in OnMenuResult, which loads the row, opens the save dialog, or
 * deletes the profile and shows the menu again. Row ids are the position in the menu plus one, so
 * they must be renumbered whenever a row goes. UpdateAfterChildrenLoading has to find the editor
 * and the button first, or the browser does nothing.
 */
#include "juceveloranlib/src/widgets/ormandv1/BrowsableVelocityEditor.h"

#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedVelocityCurveEditor.h"
#include "juceveloranlib/src/windows/Dialog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace VP = VelocityProfiles;

namespace
{
// A code point from the Private Use Area, so its shape depends on the font; PaintBackground
// switches to mIconFont before drawing it.
const juce::juce_wchar kDeleteGlyph = 0xE905;
constexpr const char* kLoadLocation = "Veloran::JuceVeloranLib::BrowsableVelocityEditor::LoadProfile";
constexpr const char* kSaveLocation = "Veloran::JuceVeloranLib::BrowsableVelocityEditor::SaveVelocityCurveFile";
} // namespace

// ---- The menu --------------------------------------------------------------------------------------

VelocityCurvePopupMenu::VelocityCurvePopupMenu(BrowsableVelocityEditor& browser, const juce::Font& font, int itemHeight,
                                               int itemWidth)
    : mFont(font), mItemHeight(itemHeight), mItemWidth(itemWidth), mBrowser(browser)
{}

VelocityCurvePopupMenu::~VelocityCurvePopupMenu() = default;

// Copies the menu's font, size and colours into the row, so these must be set on the menu before
// Rebuild calls this.
void VelocityCurvePopupMenu::AddProfileItem(int id, const std::string& name, bool user, bool current)
{
    auto item = std::make_unique<VelocityCurvePopupItem>(name, user, current, *this);
    item->SetFont(mFont);
    item->SetHoverColour(mHoverColour);
    item->SetTextColour(mTextColour);
    item->mHighlightTextColour = mHighlightTextColour;
    if (current)
    {
        // Moves each channel a sixth of the way to white in whole numbers: 100 becomes 255 - 155 *
        // 5 / 6 = 126, 0 becomes 43 and 255 stays. The result cannot leave the range of a byte.
        const auto lighter = [](juce::uint8 c) { return static_cast<juce::uint8>(255 - (255 - c) * 5 / 6); };
        item->mBackgroundColour = juce::Colour(lighter(mHoverColour.getRed()), lighter(mHoverColour.getGreen()),
                                               lighter(mHoverColour.getBlue()), mHoverColour.getAlpha());
    }
    item->setSize(mItemWidth, mItemHeight);
    // JUCE's menu refers to the row without owning it, so mItems must keep it alive for as long as
    // the menu can be shown.
    mMenu.addCustomItem(id, *item, mItemWidth, mItemHeight, true, nullptr, juce::String(name));
    mItems.push_back(std::move(item));
}

bool VelocityCurvePopupMenu::DeleteUserProfile(int id)
{
    // Ids start at 1. A 0, which JUCE returns for a dismissed menu, and ids past the last row are
    // refused here.
    if (id < 1 || id > static_cast<int>(mItems.size()))
        return false;
    const auto row = mItems.begin() + (id - 1);
    // The file goes first, and the row is dropped only if that worked. Factory rows are refused
    // before the browser is asked.
    if (!(*row)->IsUser() || !mBrowser.DeleteUserProfile((*row)->getName().toStdString()))
        return false;
    // mMenu still refers to the row destroyed here and the later ids are now one too high, so
    // Rebuild must run before the menu is shown again.
    mItems.erase(row);
    return true;
}

void VelocityCurvePopupMenu::Rebuild()
{
    // The old rows stay alive in this local until the function ends, after mMenu has been
    // replaced, so the old menu never refers to a destroyed row.
    std::vector<std::unique_ptr<VelocityCurvePopupItem>> items = std::move(mItems);
    mItems.clear();
    mMenu = juce::PopupMenu();
    mMenu.addSectionHeader("Velocity Curve Presets");
    // The id is taken from the growing mItems, so numbering is gapless from 1: with row 2 of three
    // deleted, the old row 3 gets id 2.
    for (const auto& item : items)
        AddProfileItem(static_cast<int>(mItems.size()) + 1, item->getName().toStdString(), item->IsUser(),
                       item->IsCurrent());
    mMenu.addSeparator();
    mMenu.addItem(GetSaveAsId(), "Save As");
}

VelocityCurvePopupItem::VelocityCurvePopupItem(const std::string& name, bool user, bool current,
                                               VelocityCurvePopupMenu& owner)
    : SmartComponent(name), mUser(user), mCurrent(current), mOwner(owner)
{
    // A missing icon font leaves the default one: a menu row must not fail.
    mIconFont = ZFont::GetInstance()->GetFontOrDefault("Veloran.ttf");
}

VelocityCurvePopupItem::~VelocityCurvePopupItem() = default;

bool VelocityCurvePopupItem::IsHighlightedByMenu() const
{
    // JUCE places a custom row inside a component of its own, which knows the highlight. Outside a
    // shown menu there is no such parent and the answer is false.
    const auto* wrapper = dynamic_cast<const juce::PopupMenu::CustomComponent*>(getParentComponent());
    return wrapper != nullptr && wrapper->isItemHighlighted();
}

// Only records the request, because the row still belongs to an open menu; OnMenuResult does the
// work. On a row 200 pixels wide the press must lie beyond x = 186.
void VelocityCurvePopupItem::mouseDown(const juce::MouseEvent& event)
{
    // The menu then closes with this row's id, and the browser deletes the profile.
    if (mUser && event.position.x > 0.93f * static_cast<float>(getWidth()))
        mOwner.mDeleteRequest = true;
}

void VelocityCurvePopupItem::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setFont(mFont.withHeight(0.55f * h));
    g.setColour(IsHighlightedByMenu() || mCurrent ? mHighlightTextColour : mTextColour);
    g.drawText(getName(), juce::Rectangle<float>(0.09f * w, 0.0f, 0.9f * w, h), juce::Justification::centredLeft, true);
    if (mUser)
    {
        g.setFont(mIconFont.withHeight(0.7f * h));
        g.drawText(juce::String::charToString(kDeleteGlyph), juce::Rectangle<float>(0.9f * w, 0.0f, 0.1f * w, h),
                   juce::Justification::centred, false);
    }
}

// ---- The browser -----------------------------------------------------------------------------------

std::unique_ptr<UI::SmartComponent> BrowsableVelocityEditor::Create(const XmlTools::Node* node, const std::string& name,
                                                                    UI::UIBuilderContext& context)
{
    auto browser = std::make_unique<BrowsableVelocityEditor>(name);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    // Both colours are optional; without the attribute the member keeps the value it was
    // constructed with.
    if (const XmlTools::Attribute* a = UI::FindAttribute("browser-text-color", node, style))
        browser->mBrowserTextColour = ZColour::ColourFromAttribute(a, context);
    if (const XmlTools::Attribute* a = UI::FindAttribute("browser-hover-color", node, style))
        browser->mBrowserHoverColour = ZColour::ColourFromAttribute(a, context);
    return browser;
}

BrowsableVelocityEditor::BrowsableVelocityEditor(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{}

BrowsableVelocityEditor::~BrowsableVelocityEditor() = default;

std::string BrowsableVelocityEditor::ProfileRoot() const
{
    return VP::ProfileRoot(CSingleton<Resources>::GetInstance()->GetResourcesFolder());
}

// The list depends on mUserRoot, so it is read again at once. This works before the children are
// loaded, as the scan does not use the editor.
void BrowsableVelocityEditor::SetUserFolder(const std::string& folder)
{
    mUserRoot = VP::UserProfileRoot(folder);
    RefreshProfileList();
}

void BrowsableVelocityEditor::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string name = GetName();
    mEditor = dynamic_cast<DeprecatedVelocityCurveEditor*>(FindChild(name + " Editor", false));
    mListButton = dynamic_cast<Button*>(FindChild(name + " List Button", false));
    // Both children or neither: after this, a non-null mEditor also means that mListButton can be
    // used, and the other methods test just mEditor.
    if (mEditor == nullptr || mListButton == nullptr)
    {
        VLOG("gui", 4, name + ": the editor or the list button is missing; the browser stays inert");
        mEditor = nullptr;
        mListButton = nullptr;
        return;
    }
    mListButton->AddListener(this);
    RefreshProfileList();
    // Rows are 52 pixels high at the height the browser has now and scale with it later: built at
    // 520 the ratio is 0.1, so at 260 a row gets 26. A height of 0 gives 0 and avoids the
    // division.
    mItemHeightRatio = getHeight() > 0 ? 52.0f / static_cast<float>(getHeight()) : 0.0f;
}

void BrowsableVelocityEditor::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    // Without the null test a null component would equal the null mListButton of an inert browser.
    if (component != nullptr && component == mListButton)
        ShowProfileMenu();
}

void BrowsableVelocityEditor::RefreshProfileList()
{
    mProfiles = VP::ListProfiles(ProfileRoot(), mUserRoot);
}

void BrowsableVelocityEditor::ShowProfileMenu()
{
    if (mEditor == nullptr)
        return;
    RefreshProfileList();
    // The floor of 1 keeps the row height positive when the ratio is 0 or the browser is very
    // small.
    const int itemHeight =
        std::max(1, static_cast<int>(std::trunc(mItemHeightRatio * static_cast<float>(getHeight()))));
    // Shared, because the menu's answer arrives after this function has returned and the callback
    // must still find the rows.
    auto menu = std::make_shared<VelocityCurvePopupMenu>(*this, mListButton->mFont, itemHeight,
                                                         std::max(1, mListButton->getWidth()));
    menu->mHoverColour = mBrowserHoverColour;
    menu->mTextColour = mListButton->mTextColour;
    menu->mHighlightTextColour = mBrowserTextColour;
    // These rows carry just a name and two flags; Rebuild replaces them with styled and numbered
    // ones. A curve edited since it was loaded no longer matches its profile, so no row is marked
    // current then.
    for (std::size_t i = 0; i < mProfiles.size(); ++i)
        menu->mItems.push_back(std::make_unique<VelocityCurvePopupItem>(
            mProfiles[i].mName, mProfiles[i].mUser, static_cast<int>(i) == mCurrentIndex && !mEditor->mModified,
            *menu));
    menu->Rebuild();
    ShowMenu(menu);
}

void BrowsableVelocityEditor::ShowMenu(const std::shared_ptr<VelocityCurvePopupMenu>& menu)
{
    mOpenMenu = menu;
    // The answer comes only while the button lives, and so does this browser, its parent.
    ShowMenuAt(menu->mMenu, juce::PopupMenu::Options(), *mListButton,
               [this, menu](int result) { OnMenuResult(menu, result); });
}

void BrowsableVelocityEditor::OnMenuResult(const std::shared_ptr<VelocityCurvePopupMenu>& menu, int result)
{
    // Must be tested before the result, which is the id of the pressed row and would otherwise
    // load the profile that is to be deleted. The flag is cleared before the menu returns, or the
    // next choice would delete too.
    if (menu->mDeleteRequest)
    {
        // The menu comes back without the deleted row, the rows renumbered.
        menu->DeleteUserProfile(result);
        menu->Rebuild();
        menu->mDeleteRequest = false;
        ShowMenu(menu);
        return;
    }
    mOpenMenu.reset();
    RefreshProfileList();
    const auto count = static_cast<int>(menu->mItems.size());
    if (result >= 1 && result <= count)
    {
        // The name comes from the menu's own row, not from mProfiles, which has just been
        // rescanned, so it is the one the user saw. A result of 0 matches neither branch and does
        // nothing.
        const VelocityCurvePopupItem& row = *menu->mItems[static_cast<std::size_t>(result - 1)];
        LoadProfile(row.getName().toStdString(), row.IsUser(), result - 1);
    }
    else if (result == menu->GetSaveAsId())
        ShowSaveAs();
}

// The editor and the current name and index change only at the end, so a false return leaves the
// previous curve and selection in place.
bool BrowsableVelocityEditor::LoadProfile(const std::string& name, bool user, int index)
{
    if (mEditor == nullptr)
        return false;
    namespace fs = std::filesystem;
    const std::string folder = (fs::path(ProfileRoot()) / "Factory").string();
    std::error_code error;
    // Only a factory profile needs this folder. The error_code overload makes a failed lookup
    // count as absent instead of throwing.
    if (!user && !fs::is_directory(folder, error))
        return false;
    const std::string path =
        user ? VP::FindUserProfileFile(ProfileRoot(), mUserRoot, name) : VP::FindProfileFile(folder, name);
    if (path.empty())
        return false;
    VP::ReadResult read;
    try
    {
        // A negative mMaxPoints is raised to 0 first, since casting it to size_t would give a huge
        // limit.
        read = VP::ReadProfile(path, static_cast<std::size_t>(std::max(0, mEditor->mMaxPoints)));
    }
    catch (const std::exception& error)
    {
        // Turns the exception into the error status, so the switch below logs it like a failure
        // reported by ReadProfile itself.
        read.mStatus = VP::ReadStatus::kError;
        read.mError = error.what();
    }
    catch (...)
    {
        // Nothing to say about it but the file.
        VLOG("description", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
             "[XML] Error on parse midi config file ", path);
        return false;
    }
    switch (read.mStatus)
    {
    case VP::ReadStatus::kOk:
        break;
    case VP::ReadStatus::kNotOpened:
        VLOG("midi", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
             " Error on opening XML file : filename_plug_prefmidi = ", path);
        return false;
    case VP::ReadStatus::kError:
        VLOG("description", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
             "[XML] Error on parse midi config file ", path, " : ", read.mError);
        return false;
    case VP::ReadStatus::kMissingCoordinate:
        return false;
    }
    std::vector<std::pair<float, float>> points;
    // Clamps each coordinate to the unit square before the editor gets it: (1.2, -0.1) becomes (1,
    // 0).
    for (const VP::Point& p : read.mPoints)
        points.emplace_back(juce::jlimit(0.0f, 1.0f, p.mX), juce::jlimit(0.0f, 1.0f, p.mY));
    mEditor->LoadPoints(points);
    mCurrentName = name;
    mCurrentIndex = index;
    return true;
}

bool BrowsableVelocityEditor::SaveProfile(const std::string& name)
{
    if (mEditor == nullptr)
        return false;
    // The installation is only read: a save goes to the user's folder.
    const std::string path = VP::UserProfilePath(mUserRoot, name);
    // An empty path means there is no file to write for this name, so nothing is created on disk.
    if (path.empty())
        return false;
    std::error_code error;
    const std::filesystem::path user = std::filesystem::path(mUserRoot) / "User";
    // create_directories returns false when the folder already exists, so that case is tested
    // first and does not count as a failure.
    if (!std::filesystem::is_directory(user, error) && !std::filesystem::create_directories(user, error))
        return false;
    std::vector<VP::Point> points;
    for (const auto& [x, y] : mEditor->GetCurvePoints())
        points.push_back({x, y});
    switch (VP::WriteProfile(path, points))
    {
    case VP::WriteStatus::kWritten:
        break;
    case VP::WriteStatus::kNoDocument:
        VLOG("midi", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kSaveLocation),
             " Error on opening XML document.");
        return false;
    case VP::WriteStatus::kNotOpened:
        VLOG("midi", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kSaveLocation),
             " Failed to save midi config pref on file ", path);
        return false;
    }
    RefreshProfileList();
    return true;
}

bool BrowsableVelocityEditor::DeleteUserProfile(const std::string& name)
{
    // An earlier version's profile inside the installation stays.
    const bool deleted = VP::DeleteUserProfile(mUserRoot, name);
    // A failed deletion leaves the list as it is, and the false result tells the menu to keep its
    // row.
    if (deleted)
        RefreshProfileList();
    return deleted;
}

void BrowsableVelocityEditor::ShowSaveAs()
{
    auto dialog = std::make_unique<OkCancelDialog>(
        "Save current velocity curve", "Please choose a new name \nfor this velocity curve",
        [this](VeloranDialog& shown) {
            // Field 0 is the one added below, before the dialog is shown. SaveProfile's result is
            // passed back, so a refused name or failed write reaches the dialog as false.
            juce::TextEditor* field = shown.GetTextEditor(0);
            return field != nullptr && SaveProfile(field->getText().toStdString());
        },
        "Ok", "Cancel", [](VeloranDialog&) { return true; }, "");
    dialog->SetTitle("Save current velocity curve");
    dialog->AddTextEditor("velcurve", "", mCurrentName, 25, static_cast<int>(VP::kMaxNameLength),
                          [](VeloranDialog&) { return true; });
    // Held in a member so that the dialog outlives this call. Its callback uses this browser,
    // which owns it. Opening another dialog replaces the earlier one.
    mSaveDialog = std::move(dialog);
    mSaveDialog->ShowModal();
}
} // namespace Veloran::JuceVeloranLib
