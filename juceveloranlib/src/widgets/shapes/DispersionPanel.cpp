/*
 * Edits one of several float blocks, picked by a discrete parameter, through a row of voice
 * sliders. A model change runs LoadSliders, which copies the selected block into the sliders while
 * mUpdating mutes their reports. A user's change takes the other way: the slider calls
 * SliderChanged, which gathers all sliders and hands them to WriteBlock. BeginGesture and
 * EndGesture bracket a series of such writes, with mGestureId naming the block that is open.
 * Export and import go past the sliders and work on the parameters directly.
 */
#include "juceveloranlib/src/widgets/shapes/DispersionPanel.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/Combobox.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"
#include "juceveloranlib/src/widgets/indicators/Led.h"
#include "juceveloranlib/src/widgets/shapes/DispersionFile.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSelectionError = "[DispersionPanel] Dispersion panel must define a discrete parameter named "
                                        "Dispersion_ParameterSelection";
constexpr const char* kCountError =
    "[DispersionPanel] Dispersion panel must define as many parameter as the number of discrete value of "
    "Dispersion_ParameterSelection + 1. It can also defines nb-voices extra parameters for voice led feedbacks";

std::unique_ptr<Button> MakeButton(const std::string& name, const char* text)
{
    auto button = std::make_unique<Button>(name, false);
    button->mTextActive = button->mTextInactive = text;
    button->SetText(text);
    button->SetTextColour(juce::Colours::black);
    // Black text on a light face; a button without a face takes no clicks.
    button->mBackgroundColour = juce::Colour(0xFFC8CCD2u);
    button->mIgnoreAlphaHitTest = true;
    button->setVisible(true);
    return button;
}
} // namespace

DispersionPanel::DispersionPanel(const std::string& name, UI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles,
                                 int voices)
    : SmartComponent(name), IViewControlled(generator, ids, this), ISmartComponentListener(name + "_Listener")
{
    // The selection by its name: the title the GUI XML gave, else the parameter's own.
    std::vector<std::string> names;
    // Names stay index for index with ids, because the position of the selection's name picks its
    // id and the remaining names label the blocks. A parameter with neither title nor binding gets
    // an empty name instead of shifting the others.
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        std::string n = i < titles.size() ? titles[i] : std::string();
        if (n.empty() && GetParamIdxFromId(ids[i]) >= 0)
            n = GetParameterController(ids[i]).GetParamName();
        names.push_back(n);
    }
    const auto found = std::find(names.begin(), names.end(), kSelectionName);
    if (found == names.end())
        VELORAN_THROW(kSelectionError);
    const auto selection = static_cast<std::size_t>(found - names.begin());
    mSelectionId = ids[selection];
    if (GetParamIdxFromId(mSelectionId) < 0 || GetParameterController(mSelectionId).GetParamNbDiscreteValues() <= 0)
        VELORAN_THROW(kSelectionError);
    const auto blocks = static_cast<std::size_t>(GetParameterController(mSelectionId).GetParamNbDiscreteValues());
    const std::size_t count = ids.size();
    const auto v = static_cast<std::size_t>(voices);
    // With 4 items and 8 voices, 5 ids mean no LEDs and 13 mean one LED per voice; other counts
    // are refused. The slices taken from rest below rely on this.
    if (count != blocks + 1 && count != blocks + 1 + v)
        VELORAN_THROW(kCountError);
    std::vector<std::uint32_t> rest;
    std::vector<std::string> restNames;
    // The selection may stand anywhere in ids. The others keep their order, so the first entries
    // of rest match the items by index and the LED ids follow them.
    for (std::size_t i = 0; i < count; ++i)
        if (i != selection)
        {
            rest.push_back(ids[i]);
            restNames.push_back(names[i]);
        }
    mBlockIds.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(blocks));
    mBlockNames.assign(restNames.begin(), restNames.begin() + static_cast<std::ptrdiff_t>(blocks));

    mSelection = std::make_unique<Combobox>(name + "_ParameterSelection", generator, mSelectionId);
    mSelection->SetTextColour(juce::Colours::white);
    mSelection->SetFont(mSelection->mFont.withHeight(30.0f));
    mSelection->setVisible(true);
    mReset = MakeButton(name + "_ResetButton", "RST");
    mExport = MakeButton(name + "_ExportButton", "EXP");
    mImport = MakeButton(name + "_ImportButton", "IMP");
    for (Button* button : {mReset.get(), mExport.get(), mImport.get()})
        button->AddListener(this);
    for (int j = 0; j < voices; ++j)
        mSliders.push_back(std::make_unique<DispersionSlider>("Dispersion_Voice_" + std::to_string(j), *this));
    if (count == blocks + 1 + v)
        for (std::size_t j = 0; j < v; ++j)
        {
            auto led = std::make_unique<Led>(name + "_VoiceLed_" + std::to_string(j), generator, rest[blocks + j]);
            led->setVisible(true);
            mLeds.push_back(std::move(led));
        }
}

DispersionPanel::~DispersionPanel()
{
    // An open gesture is closed while the panel can still look up its controller, and the buttons
    // are let go before the members that own them are destroyed.
    EndGesture();
    for (Button* button : {mReset.get(), mExport.get(), mImport.get()})
        button->RemoveListener(this);
    removeAllChildren();
}

std::unique_ptr<UI::SmartComponent> DispersionPanel::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const int voices = UI::GetRequiredAttributeAs<int>("nb-voices", node, style, context.mNumericConstants, name);
    // Each voice is a child component: a count from a file must stay within reason.
    if (voices < 1 || voices > kMaxVoices)
        VELORAN_THROW(name + ": nb-voices must lie in 1 .. " + std::to_string(kMaxVoices) + ": " +
                      std::to_string(voices));
    return std::make_unique<DispersionPanel>(name, context.mControllerGenerator, params.mIds, params.mTitles, voices);
}

void DispersionPanel::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The children are added once, even if this runs again; layout and values are refreshed on
    // each call.
    if (!mBuilt)
    {
        addAndMakeVisible(*mSelection);
        addAndMakeVisible(*mReset);
        addAndMakeVisible(*mExport);
        addAndMakeVisible(*mImport);
        for (auto& slider : mSliders)
            addAndMakeVisible(*slider);
        for (auto& led : mLeds)
            addAndMakeVisible(*led);
        mBuilt = true;
    }
    Layout();
    mSelection->UpdateViewFromModel(mSelectionId);
    LoadSliders();
}

void DispersionPanel::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    Layout();
}

void DispersionPanel::Layout()
{
    // The places are those of the full-size editor, scaled with it.
    const float s = GetScaleFactor();
    const auto place = [s](juce::Component& child, int x, int y, int w, int h) {
        // At a scale of 0.5 the second slider's x of 410 becomes 205 and its width of 70 becomes
        // 35.
        const auto at = [s](int v) { return juce::roundToInt(static_cast<float>(v) * s); };
        child.setBounds(at(x), at(y), at(w), at(h));
    };
    place(*mSelection, 0, 0, 300, 75);
    // withHeight replaces the height instead of multiplying it, so repeated layouts do not add up.
    mSelection->SetFont(mSelection->mFont.withHeight(30.0f * s));
    place(*mReset, 0, 120, 100, 70);
    place(*mExport, 100, 120, 100, 70);
    place(*mImport, 200, 120, 100, 70);
    for (std::size_t j = 0; j < mSliders.size(); ++j)
    {
        place(*mSliders[j], 320 + 90 * static_cast<int>(j), 0, 70, 100);
        mSliders[j]->SetFont(mSliders[j]->mFont.withHeight(25.0f * s));
    }
    for (std::size_t j = 0; j < mLeds.size(); ++j)
        place(*mLeds[j], 320 + 90 * static_cast<int>(j), 120, 70, 70);
}

int DispersionPanel::GetSelected()
{
    if (GetParamIdxFromId(mSelectionId) < 0)
        return 0;
    const int k = GetParameterController(mSelectionId).GetDiscreteValueIndex();
    // Callers index mBlockIds with the result. The constructor refuses a selection without items,
    // so the upper bound is at least 0.
    return std::clamp(k, 0, static_cast<int>(mBlockIds.size()) - 1);
}

void DispersionPanel::UpdateViewFromModel(std::uint32_t)
{
    // The id is not looked at: a new selection and new data in a block both end in rereading the
    // selected block.
    LoadSliders();
}

void DispersionPanel::LoadSliders()
{
    if (mBlockIds.empty())
        return;
    const std::uint32_t id = mBlockIds[static_cast<std::size_t>(GetSelected())];
    if (GetParamIdxFromId(id) < 0)
        return;
    const std::vector<float> values = DispersionFile::FromBlock(GetParameterController(id).GetData());
    // SetValue reports back through SliderChanged. Without the flag, the first call would write a
    // block made of one new value and the old values of the other sliders over the data being
    // loaded.
    mUpdating = true;
    // The shorter list ends the loop; sliders past the end of the block keep the value they had.
    for (std::size_t i = 0; i < values.size() && i < mSliders.size(); ++i)
        mSliders[i]->SetValue(values[i]);
    mUpdating = false;
}

void DispersionPanel::WriteBlock(std::uint32_t id, const std::vector<float>& values)
{
    if (GetParamIdxFromId(id) < 0)
        return;
    IParameterController& controller = GetParameterController(id);
    const std::int32_t size = controller.GetDataSize();
    const std::vector<std::uint8_t> bytes = DispersionFile::ToBlock(values, size > 0 ? size : -1);
    // Outside a user's action on the sliders, the write is a gesture of its own.
    const bool own = mGestureId != id;
    if (own)
        controller.BeginEdit();
    SetParamData(id, bytes.data(), static_cast<std::int32_t>(bytes.size()), true);
    if (own)
        controller.EndEdit();
}

void DispersionPanel::BeginGesture()
{
    // A gesture left open is closed first, so mGestureId has only one block to keep track of.
    EndGesture();
    if (mBlockIds.empty())
        return;
    const std::uint32_t id = mBlockIds[static_cast<std::size_t>(GetSelected())];
    if (GetParamIdxFromId(id) < 0)
        return;
    GetParameterController(id).BeginEdit();
    mGestureId = id;
}

void DispersionPanel::EndGesture()
{
    // The id stored at the start is used, not the current selection, so the edit ends on the
    // parameter it began on. Clearing it first makes a second call do nothing.
    const std::uint32_t id = mGestureId;
    mGestureId = kNoParam;
    if (id != kNoParam && GetParamIdxFromId(id) >= 0)
        GetParameterController(id).EndEdit();
}

void DispersionPanel::SliderChanged()
{
    if (mUpdating || mBlockIds.empty())
        return;
    std::vector<float> values;
    values.reserve(mSliders.size());
    for (auto& slider : mSliders)
        values.push_back(slider->GetValue());
    WriteBlock(mBlockIds[static_cast<std::size_t>(GetSelected())], values);
}

void DispersionPanel::Reset()
{
    // Each SetValue writes the whole block, so 8 voices make 8 writes; the gesture joins them into
    // one edit, and the last write leaves every value at 0.
    BeginGesture();
    for (auto& slider : mSliders)
        slider->SetValue(0.0f);
    EndGesture();
}

bool DispersionPanel::ExportTo(const std::string& path)
{
    std::vector<DispersionFile::Block> blocks;
    for (std::size_t k = 0; k < mBlockIds.size(); ++k)
    {
        // An unbound block still gets its line, with the name and no values.
        std::vector<float> values;
        if (GetParamIdxFromId(mBlockIds[k]) >= 0)
            values = DispersionFile::FromBlock(GetParameterController(mBlockIds[k]).GetData());
        blocks.emplace_back(mBlockNames[k], values);
    }
    std::string error;
    if (!WriteFileAtomically(boost::filesystem::path(path), DispersionFile::Format(blocks), error))
    {
        VLOG("gui", kLogError, "[DispersionPanel] ", getName().toStdString(), ": export to ", path, " failed: ", error);
        return false;
    }
    return true;
}

bool DispersionPanel::ImportFrom(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    // Blocks are matched by name, so the order of lines doesn't matter and unknown names are
    // skipped; if a name is repeated, the last line wins. WriteBlock pads a short line with zeros
    // up to the parameter's data size, so voices absent from the file become 0 and don't keep
    // their old value.
    for (const auto& [name, values] : DispersionFile::Parse(text.str()))
        for (std::size_t k = 0; k < mBlockNames.size(); ++k)
            if (mBlockNames[k] == name)
                WriteBlock(mBlockIds[k], values);
    LoadSliders();
    return true;
}

void DispersionPanel::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    const std::string start = std::filesystem::current_path().generic_string();
    // The chooser may answer after the panel is gone; the pointer then equals null and the
    // callback does nothing.
    const juce::Component::SafePointer<DispersionPanel> alive(this);
    if (component == mReset.get())
        Reset();
    else if (component == mExport.get())
        GetFileChooserRunner()("Export", start, "*", true, [alive](std::string chosen) {
            if (alive != nullptr && !chosen.empty())
                alive->ExportTo(chosen);
        });
    else if (component == mImport.get())
        GetFileChooserRunner()("Import", start, "*", false, [alive](std::string chosen) {
            if (alive != nullptr && !chosen.empty())
                alive->ImportFrom(chosen);
        });
}
} // namespace Veloran::JuceVeloranLib
