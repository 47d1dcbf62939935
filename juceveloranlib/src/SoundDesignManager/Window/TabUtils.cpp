/*
 * Offers bulk operations on the selected pack's presets: affixes, name case, instrument, macros,
 * conversions, and reading or writing one parameter. The constructor fills the controls and
 * registers the tab as listener; a click lands in buttonClicked, which copies the control values
 * and hands the work to the controller, mostly through RunTask. The parameter row is shared by
 * comparing and setting, and the operator's text decides which one StartGet starts. Exceptions
 * thrown while a click is handled end up as an error status.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/TabUtils.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
const juce::Colour kGreen(0xFF008000u);
// Accepted characters while comparing: with no minus sign or exponent letter, only plain
// non-negative numbers can be typed.
constexpr const char* kGetCharacters = "0123456789.";

void Style(juce::TextButton& button, juce::Colour colour)
{
    button.setColour(juce::TextButton::buttonColourId, colour);
    button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
}

// Button 0 is "All" and maps to no index. The others carry numbers from 1 while macro indices
// start at 0, so the button labelled 3 gives index 2.
OptionalMacroIndex MacroOfButton(std::size_t index)
{
    if (index == 0)
        return std::nullopt;
    return static_cast<std::int32_t>(index - 1);
}
} // namespace

// The strings must match the item texts added to mOperator in the constructor. "=" and "New" give
// nullopt here, as StartGet handles them before it asks.
std::optional<ParameterComparison> ComparisonOfOperator(const std::string& text)
{
    if (text == "==")
        return kEqual;
    if (text == "<=")
        return kAtMost;
    if (text == ">=")
        return kAtLeast;
    if (text == "<")
        return kBelow;
    if (text == ">")
        return kAbove;
    if (text == "!=")
        return kDiffers;
    return std::nullopt;
}

// Succeeds only when the number uses up the whole text: "0.5" gives 0.5, while "", "." and "1.2.3"
// are refused. On failure value keeps what it held.
bool ParseWholeFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    std::istringstream stream(text);
    // The classic locale keeps the dot as decimal separator whatever the global locale says.
    stream.imbue(std::locale::classic());
    float read = 0.0f;
    stream >> read;
    // Reading a number runs on to the end of the text, so a missing eof means that characters were
    // left over.
    if (stream.fail() || !stream.eof())
        return false;
    value = read;
    return true;
}

TabUtils::TabUtils(ControllerSoundDesigner& controller) : mParameter(controller), mController(controller)
{
    setLookAndFeel(&mLookAndFeel);
    for (juce::Label* label :
         {&mAffixLabel, &mFormatLabel, &mParameterLabel, &mInstrumentLabel, &mResetMacrosLabel, &mRenameMacrosLabel})
    {
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible(*label);
    }
    addAndMakeVisible(mAffix);
    mPackName.setTextToShowWhenEmpty("Base preset or variation", juce::Colours::grey);
    addAndMakeVisible(mPackName);
    mPrefix.addItem("Prefix", 1);
    mPrefix.addItem("Suffix", 2);
    mAdd.addItem("Add", 1);
    mAdd.addItem("Remove", 2);
    // Headings and the separator take no id. StartGet and comboBoxChanged go by the item text, so
    // renaming an item changes what it does.
    mOperator.addSectionHeading("Get");
    mOperator.addItem("==", 1);
    mOperator.addItem(">=", 2);
    mOperator.addItem("<=", 3);
    mOperator.addItem(">", 4);
    mOperator.addItem("<", 5);
    mOperator.addItem("!=", 6);
    mOperator.addSeparator();
    mOperator.addSectionHeading("Set");
    mOperator.addItem("=", 7);
    mOperator.addItem("New", 8);
    for (std::uint32_t row = 0; row < 90; ++row)
    {
        // Rows without a name are left out, but the ids stay tied to the row, so they can have
        // gaps. The 1 is added because a ComboBox reserves id 0 for no selection.
        const std::string name = InstrumentsTable[row].name;
        if (!name.empty())
            mInstrument.addItem(juce::String::fromUTF8(name.c_str()), static_cast<int>(row) + 1);
    }
    mInstrument.setTextWhenNothingSelected("Instrument");
    for (juce::ComboBox* combo : {&mPrefix, &mAdd, &mOperator, &mInstrument})
    {
        combo->setJustificationType(juce::Justification::centred);
        // Selecting id 1 sends no notification, so comboBoxChanged does not run here. The input
        // restriction set on mValue below therefore has to suit the initial operator "==".
        combo->setSelectedId(1, juce::dontSendNotification);
        combo->addListener(this);
        addAndMakeVisible(*combo);
    }
    mValue.setInputRestrictions(10, kGetCharacters);
    addAndMakeVisible(mValue);
    addAndMakeVisible(mParameter);

    for (juce::TextButton* button :
         {&mAffixOk, &mFormat, &mGet, &mSetInstrument, &mToMulti, &mDuplicateFx, &mToVariation})
        Style(*button, kGreen);
    Style(mCheck, juce::Colour(0xFF47464Du));
    Style(mResetList, juce::Colour(0xFFFFA500u));
    for (std::size_t i = 0; i < 5; ++i)
    {
        const juce::String text = i == 0 ? juce::String("All") : juce::String(static_cast<int>(i));
        mResetMacros[i].setButtonText(text);
        mRenameMacros[i].setButtonText(text);
        Style(mResetMacros[i], kGreen);
        Style(mRenameMacros[i], kGreen);
        mResetMacros[i].addListener(this);
        mRenameMacros[i].addListener(this);
        addAndMakeVisible(mResetMacros[i]);
        addAndMakeVisible(mRenameMacros[i]);
    }
    // The first loops only set colours; this one connects and shows the nine single buttons. A new
    // button needs an entry in both places.
    for (juce::TextButton* button :
         {&mAffixOk, &mFormat, &mCheck, &mGet, &mResetList, &mSetInstrument, &mToMulti, &mDuplicateFx, &mToVariation})
    {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    mController.AddObserver(this);
}

TabUtils::~TabUtils()
{
    // The look and feel is a member, destroyed before the Component base, so it must be detached
    // first.
    setLookAndFeel(nullptr);
}

// Throws when there is no manager or its browser is of another type, since dynamic_cast then
// yields null. The catch in buttonClicked turns this into a status text.
void TabUtils::ResetResultList()
{
    IPresetManager* manager = mController.GetPresetManager();
    auto* browser =
        manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->GetBrowserController()) : nullptr;
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowserText);
    browser->UpdatePresetList(false, false);
}

void TabUtils::StartGet()
{
    // Comes first for setting as well as comparing: if it throws, no task is started. It also
    // means the list has already been refreshed when the value turns out to be wrong.
    ResetResultList();
    // The task gets the values as they are now: the controls belong to this thread.
    const std::string name = mParameter.GetEditor().getText().toStdString();
    const std::string value = mValue.getText().toStdString();
    const std::string op = mOperator.getText().toStdString();
    // The lambdas capture this reference and copies of the values, not the tab, so a task touches
    // no control.
    ControllerSoundDesigner& controller = mController;
    // Setting passes the value on as text without parsing it. "New" with "0.5" calls
    // SetParameterInAllPresets with "0.5" and create true; "=" does the same with create false.
    if (op == "=" || op == "New")
    {
        const bool create = op == "New";
        controller.RunTask(
            [&controller, name, value, create] { controller.SetParameterInAllPresets(name, value, create); }, true);
        return;
    }
    float number = 0.0f;
    // Checked here although the editor filters its input, because an empty field or a text such as
    // "1.2.3" passes that filter.
    if (!ParseWholeFloat(value, number))
    {
        controller.SetStatus("Wrong value", kStatusError);
        controller.NotifyModelChanged();
        controller.NotifyStatusChanged();
        return;
    }
    const std::optional<ParameterComparison> comparison = ComparisonOfOperator(op);
    if (!comparison)
        return;
    const ParameterComparison code = *comparison;
    controller.RunTask([&controller, name, code, number] { controller.FilterPresetsByParameter(name, code, number); },
                       true);
}

void TabUtils::buttonClicked(juce::Button* button)
{
    ControllerSoundDesigner& controller = mController;
    // A click must never take the window down.
    try
    {
        if (button == &mAffixOk)
        {
            // Testing against id 2 makes prefix and add the defaults: anything but "Suffix" or
            // "Remove", even no selection, counts as the first choice.
            const bool prefix = mPrefix.getSelectedId() != 2;
            const bool add = mAdd.getSelectedId() != 2;
            const std::string affix = mAffix.getText().toStdString();
            controller.RunTask([&controller, prefix, add, affix] { controller.SetAffix(prefix, add, affix); }, true);
        }
        else if (button == &mFormat)
            controller.RunTask([&controller] { controller.NormalizeNameCase(); }, true);
        else if (button == &mCheck)
        {
            // Called directly instead of through RunTask, so its result can be asked for in the
            // next statement.
            controller.CheckSameInstrument();
            if (controller.IsSameInstrument())
                controller.SetStatus("All presets shared the same instrument", kStatusSuccess);
            else
                controller.SetStatus("All presets doesnt share the same instrument", kStatusError);
        }
        else if (button == &mResetList)
            ResetResultList();
        else if (button == &mGet)
            StartGet();
        else if (button == &mToMulti)
            controller.RunTask([&controller] { controller.ConvertPackToMulti(); }, true);
        else if (button == &mDuplicateFx || button == &mToVariation)
        {
            const std::string name = mPackName.getText().toStdString();
            if (button == &mDuplicateFx)
                controller.RunTask([&controller, name] { controller.DuplicateFxFromBasePreset(name); }, true);
            else
                controller.RunTask([&controller, name] { controller.ConvertPackToVariation(name); }, true);
        }
        else if (button == &mSetInstrument)
        {
            // The index is looked up from the displayed name, not from the combo id, which is one
            // higher than the table row.
            const std::int32_t index = GetInstrumentIndexFromName(mInstrument.getText().toStdString());
            controller.RunTask([&controller, index] { controller.ChangeInstrumentId(index); }, true);
        }
        // This loop runs after the chain for every click. A button handled above matches none of
        // the macro buttons, so one click starts at most one task.
        for (std::size_t i = 0; i < mResetMacros.size(); ++i)
        {
            const OptionalMacroIndex macro = MacroOfButton(i);
            if (button == &mResetMacros[i])
                controller.RunTask([&controller, macro] { controller.ResetMacros(macro); }, false);
            else if (button == &mRenameMacros[i])
                controller.RunTask([&controller, macro] { controller.RenameMacros(macro); }, true);
        }
    }
    catch (const std::exception& failure)
    {
        VLOG("common", kLogError, "utilities: ", failure.what());
        controller.SetStatus(failure.what(), kStatusError);
        controller.NotifyStatusChanged();
    }
}

// Only the operator changes other controls; the remaining combos are just read when their button
// is clicked.
void TabUtils::comboBoxChanged(juce::ComboBox* comboBox)
{
    if (comboBox != &mOperator)
        return;
    const juce::String text = mOperator.getText();
    if (text == "=" || text == "New")
    {
        mGet.setButtonText("SET");
        // A length of 0 and an empty character set lift both limits, as a value to set may be any
        // text. Going back to a comparison restores the limits given in the constructor.
        mValue.setInputRestrictions(0, {});
    }
    else
    {
        mGet.setButtonText("GET");
        mValue.setInputRestrictions(10, kGetCharacters);
    }
}

void TabUtils::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF27272Du));
    g.setColour(juce::Colours::white);
    // The line falls just above the instrument row, which resized places four units of h / 32
    // down: at a height of 640 it covers 79 and 80 begins that row.
    g.fillRect(0, getHeight() / 8 - 1, getWidth(), 2);
}

void TabUtils::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // One unit is a 32nd of the height, and most rows advance by two, leaving a gap as tall as the
    // row. At 640 the unit is 20 and rows start at 0, 40, 80, 120, 160 and 200; the parameter
    // heading follows at 240 and its controls at 264.
    const int r = std::min(h, h / 32);
    int y = 0;
    // Cuts a row to the space left below y and never goes negative. It reads y when called, so
    // height has to be asked for again after each step down.
    const auto rowHeight = [&](int wanted) { return std::max(0, std::min(wanted, h - y)); };
    int height = rowHeight(r);
    mAffixLabel.setBounds(0, y, w / 5, height);
    mAffix.setBounds(w / 5, y, 3 * w / 10, height);
    mPrefix.setBounds(w / 2, y, w / 5, height);
    mAdd.setBounds(7 * w / 10, y, w / 5, height);
    mAffixOk.setBounds(9 * w / 10, y, w / 10, height);
    y += 2 * r;
    height = rowHeight(r);
    mFormatLabel.setBounds(0, y, w / 5, height);
    mFormat.setBounds(w / 2, y, w / 10, height);
    y += 2 * r;
    height = rowHeight(r);
    mInstrumentLabel.setBounds(0, y, w / 5, height);
    mInstrument.setBounds(w / 2, y, 2 * w / 5, height);
    mSetInstrument.setBounds(9 * w / 10, y, w / 10, height);
    y += 2 * r;
    // The pack conversions share the row the layout leaves free.
    height = rowHeight(r);
    mPackLabel.setBounds(0, y, w / 5, height);
    mPackName.setBounds(w / 5, y, 3 * w / 10, height);
    mToMulti.setBounds(w / 2, y, w / 10, height);
    mDuplicateFx.setBounds(7 * w / 10, y, w / 10, height);
    mToVariation.setBounds(9 * w / 10, y, w / 10, height);
    y += 2 * r;
    // Both macro rows share one layout: the label takes the first quarter, then five buttons of a
    // 20th each. Multiplying before dividing keeps rounding from adding up: at a width of 1010,
    // button 3 is offset by 151, not 150.
    for (auto* row : {&mResetMacros, &mRenameMacros})
    {
        height = rowHeight(r);
        (row == &mResetMacros ? mResetMacrosLabel : mRenameMacrosLabel).setBounds(10, y, w / 4, height);
        for (std::size_t k = 0; k < row->size(); ++k)
            (*row)[k].setBounds(w / 4 + static_cast<int>(k) * w / 20, y, w / 20, height);
        y += 2 * r;
    }
    // The heading is 4 pixels taller than a row and has no gap below it, so it stays attached to
    // the controls it names.
    height = rowHeight(r + 4);
    mParameterLabel.setBounds(0, y, w, height);
    y += r + 4;
    height = rowHeight(r);
    mCheck.setBounds(0, y, w / 10, height);
    mParameter.setBounds(w / 10, y, w / 5, height);
    mOperator.setBounds(3 * w / 10, y, w / 5, height);
    mValue.setBounds(w / 2, y, w / 5, height);
    mGet.setBounds(7 * w / 10, y, w / 10, height);
    mResetList.setBounds(4 * w / 5, y, w / 10, height);
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
