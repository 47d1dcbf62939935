/*
 * Holds the tutorial being edited twice, as an XML document and as a list of step models that
 * point into it, and carries out the views' commands on both. When the current step changes,
 * RefreshStepSelection resolves the step's names to GUI components, UpdateHighlights lights those
 * the mode calls for, and Notify tells the observers. Clicks on components go the other way and
 * write names into the step. Saving first brings the elements up to date from the models, then
 * writes the document to the file.
 */
#include "juceveloranlib/src/TutoEditor/TutoEditorController.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorFiles.h"
#include "juceveloranlib/src/TutoEditor/TutoSpelling.h"
#include "juceveloranlib/src/Tutorials/TutoZoneSelection.h"
#include "juceveloranlib/src/Tutorials/TutorialAction.h"
#include "juceveloranlib/src/Tutorials/TutorialReader.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Veloran::JuceVeloranLib::TutoEditor
{
namespace fs = std::filesystem;

namespace
{
// One empty screen, so a tutorial made from it opens with a current step.
constexpr const char* kEmptyTutorial =
    "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>";

// A tutorial name becomes a file name in the tutorials folder: one plain component.
bool IsFileName(const std::string& name)
{
    // Both separators are refused on every platform, and so is a zero byte, at which C file calls
    // would end the name. "Intro 1" passes, "a/b" and ".." don't.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Copies source over target through a temporary file, so target is whole or untouched.
bool CopyOver(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    // The temporary lies beside the target, so the rename stays within one file system and
    // replaces the target in one step.
    const fs::path temporary = target.string() + ".tmp";
    if (!fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error))
        return false;
    fs::rename(temporary, target, error);
    if (error)
        fs::remove(temporary, error);
    return !error;
}

bool WriteNew(const fs::path& target, const std::string& content)
{
    // The inner block closes the stream before the rename, since Windows does not rename a file
    // that is open this way. The flush is checked first, so a full disk is noticed while the
    // target is still untouched.
    const fs::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush())
            return false;
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error)
        fs::remove(temporary, error);
    return !error;
}
} // namespace

TutorialSource TutorialSource::Of(TutorialAction& action)
{
    TutorialSource source;
    // The lambdas hold the action by reference, so it must outlive this source and the controller
    // that takes it. Each call asks the action again, so a reload shows at once.
    source.mFolder = [&action] { return action.GetTutorialsFolder(); };
    source.mTutorials = [&action] {
        std::vector<std::pair<std::string, std::string>> list;
        // Name first, path second: LoadTutoFromPath searches by path, ExportTutos builds file
        // names from the name.
        for (const Tutorial& tutorial : action.GetTutorials())
            list.emplace_back(tutorial.mName, tutorial.mPath);
        return list;
    };
    source.mNames = [&action] { return action.GetTutoNames(); };
    source.mReload = [&action] { action.ReloadTutos(); };
    return source;
}

TutoEditorController::TutoEditorController(TutorialSource source, std::string presetsFolder,
                                           std::unique_ptr<SoundDesignManager::SpellChecker> checker)
    : ISmartComponentListener("Tuto Editor Listener"), mSource(std::move(source)), mSpellChecker(std::move(checker)),
      mPresetsFolder(std::move(presetsFolder))
{
    // Gives mDocument an object from the start, since other methods dereference it without a
    // check.
    NewDocument();
}

TutoEditorController::TutoEditorController(TutorialSource source, IPresetManager* presetManager,
                                           std::unique_ptr<SoundDesignManager::SpellChecker> checker)
    : TutoEditorController(std::move(source), GetTutoPresetsFolder(), std::move(checker))
{
    mPresetManager = presetManager;
}

TutoEditorController::~TutoEditorController()
{
    // The controller owns neither the components nor the overlay; without this they could stay lit
    // or visible after the editor is gone.
    ClearAllHighlights();
    if (mZoneSelection != nullptr)
        mZoneSelection->Hide();
}

std::string TutoEditorController::GetTutoPresetsRelFolder()
{
    // Starts with a backslash and ends without one, so it can be appended to a folder directly,
    // while a file name needs its own separator.
    return "\\" + GetInstrumentName(static_cast<std::uint32_t>(OwnInstrumentIndex), true) + "\\" + "Tutorials";
}

std::string TutoEditorController::GetTutoPresetsFolder()
{
    // Without a presets folder the relative folder would name one at the file system's root.
    const std::string presets = GetPresetsFolderPath();
    return presets.empty() ? std::string() : TutorialPresetPath(presets + GetTutoPresetsRelFolder());
}

StepController::ScaleSource TutoEditorController::OverlayScale()
{
    // The overlay is looked up at each call, so steps made before it was set or after it was
    // deleted still get the scale that holds now. The lambda captures this, so a step must not
    // outlive the controller.
    return [this] { return mZoneSelection != nullptr ? mZoneSelection->GetScaleFactor() : 1.0f; };
}

void TutoEditorController::SetZoneSelection(TutoZoneSelection* overlay)
{
    // Null is accepted: Hold ignores it and the overlay scale falls back to 1.
    mZoneSelection = overlay;
    Hold(overlay);
}

void TutoEditorController::Hold(DeclarativeUI::SmartComponent* component)
{
    // Listening to it makes its destructor tell this controller, so no
    // reference outlives the component.
    if (component != nullptr && GetComponents().count(component) == 0)
        component->AddListener(this);
}

void TutoEditorController::ShowStepZones()
{
    if (mZoneSelection == nullptr)
        return;
    const StepController* step = GetCurrentStep();
    // The overlay gets a copy, which SelectStep copies back when the step is left. Without a
    // current step the list is emptied, so old zones don't stay on screen.
    mZoneSelection->mZones = step != nullptr ? step->mZones : std::vector<TutoZone>();
    mZoneSelection->repaint();
}

std::vector<DeclarativeUI::SmartComponent*> TutoEditorController::RowComponents() const
{
    std::vector<DeclarativeUI::SmartComponent*> components;
    for (const auto& [row, entry] : mSubsteps)
        if (entry.mComponent != nullptr)
            components.push_back(entry.mComponent);
    return components;
}

void TutoEditorController::ClearAllHighlights()
{
    // The lists themselves stay filled; only the lighting is switched off.
    SetHighlight(mHighlighted, false);
    SetHighlight(RowComponents(), false);
}

void TutoEditorController::NewDocument()
{
    // Steps point to nodes of the document, and rapidxml nodes point into the parsed text, so they
    // are dropped in that order. The path and mLoaded are left to the caller.
    mSteps.clear();
    mCurrent = kNone;
    mDocument = std::make_unique<XmlTools::Document>();
    mText.clear();
    mRoot = nullptr;
}

void TutoEditorController::Notify()
{
    for (TutoCompObserver* observer : mObservers)
        observer->OnTutoChanged();
}

DeclarativeUI::SmartComponent* TutoEditorController::GetSubstepComponent(std::int32_t row) const
{
    // A row without an entry gives null, so callers may pass an index out of range.
    const auto found = mSubsteps.find(row);
    return found != mSubsteps.end() ? found->second.mComponent : nullptr;
}

void TutoEditorController::SetSubstepSlot(const std::string& name, std::int32_t code)
{
    // The rows are a cache of the step's signals, so both are changed together. The index operator
    // below adds a name the step lacks, which OnComponentClicked uses to record a new substep.
    for (auto& [row, entry] : mSubsteps)
        if (entry.mName == name)
            entry.mSlot = code;
    if (StepController* step = GetCurrentStep())
        step->mSignals[name] = code;
}

void TutoEditorController::SetHighlight(const std::vector<DeclarativeUI::SmartComponent*>& components, bool on)
{
    for (DeclarativeUI::SmartComponent* component : components)
        if (component != nullptr)
            component->SetEditorHighlight(on);
}

void TutoEditorController::RefreshStepSelection()
{
    // Must be gathered before the lists are cleared, as the loop at the end compares the old
    // selection with the new one.
    const std::vector<DeclarativeUI::SmartComponent*> before = [this] {
        std::vector<DeclarativeUI::SmartComponent*> held = RowComponents();
        held.insert(held.end(), mHighlighted.begin(), mHighlighted.end());
        return held;
    }();
    mHighlighted.clear();
    mSubsteps.clear();
    const StepController* step = GetCurrentStep();
    // A name without a component, or a missing lookup, gives null. Such a name gets no highlight
    // or row but stays in the step.
    const auto find = [this](const std::string& name) { return mLookup ? mLookup(name) : nullptr; };
    if (step != nullptr)
    {
        for (const std::vector<std::string>* names : {&step->mComponents, &step->mListeners})
            for (const std::string& name : *names)
            {
                DeclarativeUI::SmartComponent* component = find(name);
                // One component can be named in both lists. It is held once, so that a click which
                // erases one entry really deselects it.
                if (component != nullptr &&
                    std::find(mHighlighted.begin(), mHighlighted.end(), component) == mHighlighted.end())
                {
                    Hold(component);
                    mHighlighted.push_back(component);
                }
            }
        // Rows follow the map's order, sorted by name, and an unresolved name uses up no row:
        // signals A, B and C with B unresolved give A row 0 and C row 1. Signals beyond
        // kMaxSubsteps get no row but stay in the step.
        std::int32_t row = 0;
        for (auto signal = step->mSignals.begin(); signal != step->mSignals.end() && row < kMaxSubsteps; ++signal)
            if (DeclarativeUI::SmartComponent* component = find(signal->first))
            {
                Hold(component);
                mSubsteps[row++] = SubstepEntry{signal->first, signal->second, component};
            }
    }
    // A component of the previous selection that this one does not hold
    // would stay highlighted with nobody to clear it.
    const std::vector<DeclarativeUI::SmartComponent*> after = RowComponents();
    // Components in either new list are left alone here; UpdateHighlights decides about them by
    // mode.
    for (DeclarativeUI::SmartComponent* component : before)
        if (std::find(mHighlighted.begin(), mHighlighted.end(), component) == mHighlighted.end() &&
            std::find(after.begin(), after.end(), component) == after.end())
            component->SetEditorHighlight(false);
}

void TutoEditorController::UpdateHighlights()
{
    // What a mode shows is set after what it clears, so a component in both lists shows.
    switch (mMode)
    {
    case TutoEditorMode::ComponentSelection:
        SetHighlight(RowComponents(), false);
        SetHighlight(mHighlighted, true);
        break;
    case TutoEditorMode::SubstepSelection:
        SetHighlight(mHighlighted, false);
        for (const auto& [row, entry] : mSubsteps)
            if (entry.mComponent != nullptr && row != mSubstepIndex)
                entry.mComponent->SetEditorHighlight(false);
        // Only the current row's component is lit in this mode, and none if the row is empty.
        if (DeclarativeUI::SmartComponent* current = GetSubstepComponent(mSubstepIndex))
            current->SetEditorHighlight(true);
        break;
    case TutoEditorMode::None:
    case TutoEditorMode::ZonesEditor:
    default:
        ClearAllHighlights();
        break;
    }
    if (mZoneSelection != nullptr)
    {
        if (mMode == TutoEditorMode::ZonesEditor)
            mZoneSelection->Show();
        else
            mZoneSelection->Hide();
    }
}

void TutoEditorController::OnComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    StepController* step = GetCurrentStep();
    if (!mLoaded || step == nullptr || component == nullptr)
        return;
    const std::string name = component->GetName();
    if (mMode == TutoEditorMode::ComponentSelection)
    {
        // In this mode a click toggles: a held component leaves the step, another one joins it.
        const auto held = std::find(mHighlighted.begin(), mHighlighted.end(), component);
        const auto eraseFirst = [&name](std::vector<std::string>& names) {
            const auto found = std::find(names.begin(), names.end(), name);
            if (found != names.end())
                names.erase(found);
        };
        if (held != mHighlighted.end())
        {
            component->SetEditorHighlight(false);
            // Both lists are searched, because mHighlighted does not record which of them a
            // component came from.
            eraseFirst(step->mComponents);
            eraseFirst(step->mListeners);
            mHighlighted.erase(held);
        }
        else
        {
            component->SetEditorHighlight(true);
            const auto named = [&name](const std::vector<std::string>& names) {
                return std::find(names.begin(), names.end(), name) != names.end();
            };
            // The step can already name a component that is not held, when the lookup did not find
            // it earlier. The test prevents a second entry.
            if (!named(step->mComponents) && !named(step->mListeners))
                step->mComponents.push_back(name);
            Hold(component);
            mHighlighted.push_back(component);
        }
    }
    else if (mMode == TutoEditorMode::SubstepSelection && dynamic_cast<Button*>(component) != nullptr &&
             mSubstepIndex >= 0 && mSubstepIndex < kMaxSubsteps)
    {
        const auto row = mSubsteps.find(mSubstepIndex);
        bool removed = false;
        if (row != mSubsteps.end())
        {
            if (row->second.mComponent != nullptr)
                row->second.mComponent->SetEditorHighlight(false);
            // A click on the row's own component empties the row.
            if (row->second.mComponent == component)
            {
                // The signal goes first, since its name is read from the entry that the next line
                // destroys.
                step->mSignals.erase(row->second.mName);
                mSubsteps.erase(row);
                removed = true;
            }
        }
        // A component held by another row stays there, as mSignals is keyed by name and can keep
        // just one slot code for it.
        const std::vector<DeclarativeUI::SmartComponent*> rows = RowComponents();
        if (!removed && std::find(rows.begin(), rows.end(), component) == rows.end())
        {
            Hold(component);
            mSubsteps[mSubstepIndex] = SubstepEntry{name, kSlotSwitchOn, component};
            // Also enters the signal into the step; the line above fills only the cached row.
            SetSubstepSlot(name, kSlotSwitchOn);
        }
    }
    // Needed even when nothing was assigned, since the current row's highlight was switched off
    // above.
    UpdateHighlights();
    Notify();
}

void TutoEditorController::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == nullptr)
        return;
    // The component is being destroyed, so its address is compared and nothing is called on it.
    // The step keeps the name, and a later RefreshStepSelection can resolve it to a new component.
    if (mZoneSelection != nullptr && component == static_cast<DeclarativeUI::SmartComponent*>(mZoneSelection))
        mZoneSelection = nullptr;
    for (auto row = mSubsteps.begin(); row != mSubsteps.end();)
        row = row->second.mComponent == component ? mSubsteps.erase(row) : std::next(row);
    mHighlighted.erase(std::remove(mHighlighted.begin(), mHighlighted.end(), component), mHighlighted.end());
}

void TutoEditorController::SaveStepPreset()
{
    SaveCurrentStepPreset();
}

bool TutoEditorController::SaveCurrentStepPreset()
{
    StepController* step = GetCurrentStep();
    if (!mLoaded || step == nullptr)
        return false;
    if (mPresetManager == nullptr || mPresetsFolder.empty())
    {
        VLOG("TutoEditor", kLogError, "Can't save the step preset: no preset manager or no presets folder");
        return false;
    }
    std::string saved;
    bool written = false;
    try
    {
        // An exception leaves written false and so ends in the same failure path as a refused
        // save.
        written = mPresetManager->SaveToTempFile(saved);
    }
    catch (const std::exception& failure)
    {
        VLOG("TutoEditor", kLogError, "Can't save the step preset: ", failure.what());
    }
    std::error_code error;
    if (!written || saved.empty() || !fs::is_regular_file(fs::path(saved), error))
    {
        VLOG("TutoEditor", kLogError, "Can't save the step preset: the preset manager wrote no file");
        // A failed save can still have named a file, which would otherwise be left behind.
        if (!saved.empty())
            fs::remove(fs::path(saved), error);
        return false;
    }
    // The number is the step's position counted from 1, not its mId: the third step of Intro.xml
    // gives "Intro_Step3".
    const std::string name = fs::path(mTutoPath).stem().string() + "_Step" +
                             std::to_string(static_cast<std::size_t>(step - mSteps.data()) + 1);
    const fs::path target = fs::path(mPresetsFolder) / name;
    fs::create_directories(target.parent_path(), error);
    // Renamed over the old preset, or copied through a temporary name
    // across volumes: the old preset stays until the new one is whole.
    fs::rename(fs::path(saved), target, error);
    const bool moved = !error || CopyOver(fs::path(saved), target);
    // After a successful rename nothing is left at this path and the call does nothing; after a
    // copy it deletes the source. The outcome is taken beforehand because error is reused here.
    fs::remove(fs::path(saved), error);
    if (!moved)
    {
        VLOG("TutoEditor", kLogError, "Can't write the step preset ", target.string());
        return false;
    }
    // The step gets a path built from mPresetsRelFolder, not the absolute target.
    step->SetPreset(mPresetsRelFolder + "\\" + name, *mDocument);
    Notify();
    return true;
}

StepController* TutoEditorController::GetCurrentStep()
{
    // This one test must turn kNone away too, so kNone has to lie beyond any real index. The
    // pointer is valid only until mSteps changes.
    return mCurrent < mSteps.size() ? &mSteps[mCurrent] : nullptr;
}

void TutoEditorController::LoadTutoFromPath(const std::string& path)
{
    mTutoPath = path;
    std::error_code error;
    if (!fs::exists(fs::path(path), error))
        return;
    // Edits not yet saved are lost here, so a caller that wants them kept must call SaveTuto
    // first, as CreateTuto does.
    NewDocument();
    mRoot = XmlTools::ParseFileRootNode(path, mDocument, mText);
    mTutoIndex = kUnlisted;
    const auto listed = mSource.mTutorials ? mSource.mTutorials() : std::vector<std::pair<std::string, std::string>>();
    // Paths are compared as plain strings, so the same file spelled differently counts as
    // kUnlisted.
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (listed[i].second == path)
        {
            mTutoIndex = static_cast<std::int32_t>(i);
            break;
        }
    std::int32_t counter = 0;
    for (XmlTools::Node* child = mRoot != nullptr ? mRoot->first_node() : nullptr; child != nullptr;
         child = child->next_sibling())
    {
        // Other nodes get no model but stay in the document, and so in what is saved.
        if (child->type() != rapidxml::node_element || XmlTools::NameOf(child) != "screen")
            continue;
        try
        {
            mSteps.emplace_back(counter, child, OverlayScale());
        }
        catch (const std::exception& failure)
        {
            VLOG("gui", kLogError, "[LoadTutoFromPath] Failed to load tutorial", path, " : ", failure.what());
        }
        // Counted even when the screen could not be read: with the second of three unreadable, the
        // steps get ids 0 and 2. An id is therefore no index into mSteps.
        ++counter;
    }
    // Set even when the file gave no root or no screens, which is why AddStep tests mRoot as well.
    mLoaded = true;
    mCurrent = mSteps.empty() ? kNone : 0;
    ShowStepZones();
    RefreshStepSelection();
    UpdateHighlights();
    Notify();
}

bool TutoEditorController::SaveTuto()
{
    std::error_code error;
    if (mTutoPath.empty() || !fs::exists(fs::path(mTutoPath), error))
        return false;
    // The document is what gets written, so the models must reach their elements first.
    for (StepController& step : mSteps)
        step.WriteComponentsAndListeners(*mDocument);
    return XmlTools::SaveDocument(mTutoPath, mDocument);
}

std::string TutoEditorController::BackupTutos(std::time_t time)
{
    bool ok = true;
    return TutoEditor::BackupTutos(mSource.mFolder ? mSource.mFolder() : std::string(), time, ok);
}

bool TutoEditorController::ExportTutos(const std::string& folder, bool all, std::time_t time)
{
    // The export copies files from disk, so open edits have to be there first.
    SaveTuto();
    const auto listed = mSource.mTutorials ? mSource.mTutorials() : std::vector<std::pair<std::string, std::string>>();
    if (!all)
    {
        // Turns away a tutorial that LoadTutoFromPath did not find in the list, as it has no name
        // to export under.
        if (mTutoIndex < 0 || static_cast<std::size_t>(mTutoIndex) >= listed.size())
            return false;
        return CopyOver(mTutoPath, fs::path(folder) / (listed[static_cast<std::size_t>(mTutoIndex)].first + ".xml"));
    }
    const fs::path target = fs::path(folder) / ("export_tutorials_" + MakeTimestampText(time));
    std::error_code error;
    // Creates the export folder along with its presets folder.
    fs::create_directories(target / "presets", error);
    if (error)
        return false;
    bool ok = true;
    // The copy stands left of the &&, so after one failure the remaining files are still tried.
    for (const auto& [name, path] : listed)
        ok = CopyOver(path, target / (name + ".xml")) && ok;
    // A presets folder that can't be opened ends the loop at once and leaves ok as it is.
    for (fs::directory_iterator it(mPresetsFolder, error); !error && it != fs::directory_iterator();
         it.increment(error))
        if (it->is_regular_file())
            ok = CopyOver(it->path(), target / "presets" / it->path().filename()) && ok;
    try
    {
        const fs::path archive = target.string() + ".zip";
        // Written under a temporary name, so the .zip name never shows a half-written archive. The
        // block below closes the stream before the rename.
        const fs::path temporary = archive.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            Poco::Zip::Compress compress(out, true);
            // The trailing slash makes Poco take the path as a directory; the last argument leaves
            // the root folder out of the entry names.
            compress.addRecursive(Poco::Path(target.string() + "/"), Poco::Zip::ZipCommon::CL_MAXIMUM, true);
            compress.close();
            if (!out.flush())
                return false;
        }
        fs::rename(temporary, archive, error);
        ok = ok && !error;
    }
    catch (const std::exception& failure)
    {
        VLOG("TutoEditor", kLogError, "Can't write the tutorials archive: ", failure.what());
        return false;
    }
    return ok;
}

bool TutoEditorController::CreateTuto(const std::string& name, bool duplicate)
{
    const std::string folder = mSource.mFolder ? mSource.mFolder() : std::string();
    if (!IsFileName(name) || folder.empty())
        return false;
    const fs::path path = fs::path(folder) / (name + ".xml");
    std::error_code error;
    // An existing tutorial has to be refused here, because the rename in WriteNew would replace
    // it.
    if (fs::exists(path, error))
        return false;
    fs::create_directories(path.parent_path(), error);
    std::string content = kEmptyTutorial;
    if (duplicate && mLoaded)
    {
        // The copy is read from disk, so the open edits must be written before it.
        SaveTuto();
        std::ifstream in(mTutoPath, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!WriteNew(path, content))
        return false;
    // Last chance to keep the open tutorial's edits, as loading the new one drops its document.
    // The reload comes before the load, so that the new path can be found in the list.
    SaveTuto();
    if (mSource.mReload)
        mSource.mReload();
    LoadTutoFromPath(path.generic_string());
    return true;
}

void TutoEditorController::DeleteTuto()
{
    std::error_code error;
    if (!mTutoPath.empty())
        fs::remove(fs::path(mTutoPath), error);
    // Nothing would clear the highlights of a tutorial that is gone.
    ClearAllHighlights();
    // Emptied only now, since ClearAllHighlights walks both lists.
    mHighlighted.clear();
    mSubsteps.clear();
    NewDocument();
    // With an empty path SaveTuto returns false, so the deleted file is not written again.
    mTutoPath.clear();
    mTutoIndex = 0;
    mLoaded = false;
    Notify();
}

void TutoEditorController::AddStep()
{
    if (!mLoaded || mRoot == nullptr)
        return;
    // The new step goes right after the current one: with steps A and B and A current, at is 1 and
    // the new step lands before B.
    const std::size_t at = mCurrent == kNone ? 0 : mCurrent + 1;
    StepController step(static_cast<std::int32_t>(mSteps.size()), *mDocument, OverlayScale());
    // The element is linked while mSteps[at] is still the step it must precede. The place is found
    // through that step's node, because the root can have children that are no steps.
    if (at < mSteps.size())
        mRoot->insert_node(mSteps[at].mNode, step.mNode);
    else
        mRoot->append_node(step.mNode);
    mSteps.insert(mSteps.begin() + static_cast<std::ptrdiff_t>(at), std::move(step));
    mCurrent = at;
    ShowStepZones();
    Notify();
    RefreshStepSelection();
    UpdateHighlights();
}

void TutoEditorController::RemoveStep(std::int32_t id)
{
    if (!mLoaded)
        return;
    const auto found =
        std::find_if(mSteps.begin(), mSteps.end(), [id](const StepController& step) { return step.mId == id; });
    if (found == mSteps.end())
        return;
    const auto index = static_cast<std::size_t>(found - mSteps.begin());
    // rapidxml's remove_node expects a child of the node it is called on. The removed element's
    // memory stays in the document's pool.
    if (found->mNode != nullptr && found->mNode->parent() == mRoot)
        mRoot->remove_node(found->mNode);
    mSteps.erase(found);
    // Keeps the same step current where possible: removing step 0 while 3 is current gives 2.
    // Removing the current step 2 selects 1, and removing a current step 0 selects the new step 0.
    if (mCurrent == index)
        mCurrent = mSteps.empty() ? kNone : (index == 0 ? 0 : index - 1);
    else if (mCurrent != kNone && mCurrent > index)
        --mCurrent;
    Notify();
    RefreshStepSelection();
    UpdateHighlights();
    ShowStepZones();
}

void TutoEditorController::SelectStep(std::int32_t id)
{
    if (!mLoaded)
        return;
    // The zones drawn meanwhile belong to the step that is left.
    if (StepController* left = GetCurrentStep(); left != nullptr && mZoneSelection != nullptr)
        left->mZones = mZoneSelection->mZones;
    // An unknown id leaves the current step as it was.
    for (std::size_t i = 0; i < mSteps.size(); ++i)
        if (mSteps[i].mId == id)
        {
            mCurrent = i;
            break;
        }
    ShowStepZones();
    RefreshStepSelection();
    UpdateHighlights();
    Notify();
}

void TutoEditorController::SwapWithPrevious(std::size_t index)
{
    // The index must be at least 1 and below the size of mSteps; both callers check this.
    StepController& later = mSteps[index];
    StepController& earlier = mSteps[index - 1];
    // The elements trade places only when nothing stands between them.
    XmlTools::Node* between = earlier.mNode->next_sibling();
    while (between != nullptr && between->type() != rapidxml::node_element)
        between = between->next_sibling();
    if (between == later.mNode)
    {
        // rapidxml inserts only a node without a parent, so the later element is unlinked first
        // and then put before the earlier one.
        mRoot->remove_node(later.mNode);
        mRoot->insert_node(earlier.mNode, later.mNode);
    }
    // Whole models trade places, so each keeps its id and its element.
    std::swap(mSteps[index], mSteps[index - 1]);
}

void TutoEditorController::MoveCurrentStepUp()
{
    if (!mLoaded || mCurrent == kNone || mCurrent == 0)
        return;
    // The moved step ends one place lower, so mCurrent follows it: from 2 to 1.
    SwapWithPrevious(mCurrent);
    --mCurrent;
    Notify();
    RefreshStepSelection();
}

void TutoEditorController::MoveCurrentStepDown()
{
    if (!mLoaded || mCurrent == kNone || mCurrent + 1 >= mSteps.size())
        return;
    // The observers hear of the move with the moved step current.
    SwapWithPrevious(mCurrent + 1);
    ++mCurrent;
    Notify();
    RefreshStepSelection();
}

std::pair<bool, std::string> TutoEditorController::ParseTutorials(const std::string& id, const ConverterPaths& paths,
                                                                  std::time_t time)
{
    // The files the converter replaces are those the runtime reads.
    const ConverterResult result = RunConverter(paths, id, [this, time] { BackupTutos(time); });
    // Any other result returns before the save and the reload.
    if (result != ConverterResult::kParsed)
        return {false, ConverterMessage(result, paths)};
    SaveTuto();
    if (mSource.mReload)
        mSource.mReload();
    return {true, ConverterMessage(result, paths)};
}

void TutoEditorController::CheckSpelling(const std::string& text)
{
    // The controller owns the checker and lends it as a raw pointer, which is null when the
    // constructor was given none.
    TutoEditor::CheckSpelling(mSpellChecker.get(), text, mSpellWarnings);
}
} // namespace Veloran::JuceVeloranLib::TutoEditor
