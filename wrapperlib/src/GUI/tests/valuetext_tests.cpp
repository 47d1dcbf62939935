// The seconds and milliseconds value texts of the views' controllers, what
// they say of the host's bypass switch and of the description's byte flag,
// and the text the undo shortcuts show.

#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "wrapperlib/src/GUI/RidedBaseView.h"
#include "wrapperlib/src/GUI/RidedGuiParamController.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Veloran::WrapperLib::FormatSecondsOrMilliseconds;

struct Case
{
    const char* mUnit;
    double mValue;
    const char* mText;
};

TEST(ValueText, SecondsAndMilliseconds)
{
    const Case cases[] = {
        {"s-ms-prec-2-1", 1.5, "1.50 s"},
        {"s-ms-prec-2-1", 0.0375, "37.5 ms"},
        {"s-ms", 1.0, "1.000 s"},
        {"s-ms", 0.02, "20 ms"},
        {"ms-s", 1500.0, "1.500 s"},
        {"ms-s", 20.0, "20 ms"},
        {"ms-s-prec-1-2", 999.5, "999.50 ms"},
        // A precision that is no digit keeps the default.
        {"s-ms-prec-x-y", 2.0, "2.000 s"},
        // Only the seconds' precision named.
        {"s-ms-prec-4", 0.5, "500 ms"},
        {"s-ms-prec-4", 3.0, "3.0000 s"},
    };
    for (const Case& c : cases)
    {
        const auto text = FormatSecondsOrMilliseconds(c.mUnit, c.mValue);
        ASSERT_TRUE(text.has_value()) << c.mUnit;
        EXPECT_EQ(*text, c.mText) << c.mUnit << " " << c.mValue;
    }
    for (const char* other : {"s", "ms", "", "dB", "sms"})
        EXPECT_FALSE(FormatSecondsOrMilliseconds(other, 1.0).has_value()) << other;
}

// The host's bypass switch is no part of the sound a comparison of presets
// takes, whatever the presets hold.
TEST(ParameterControllers, TheHostsBypassSwitchSaysSo)
{
    using namespace Veloran::WrapperLib;
    const std::uint32_t instrument = Testing::InstrumentDescBuilder::CreateInstrument();
    Testing::InstrumentDescBuilder builder(Testing::InstrumentDescBuilder::Get(instrument));
    builder.AddContinuous("Bypass", 0.0f).mVstFlags = kVstFlagCanAutomate | kVstFlagIsBypass;
    builder.AddContinuous("Cutoff", 0.5f);
    const ParamId bypass = builder.IdOf("Bypass");
    const ParamId cutoff = builder.IdOf("Cutoff");
    Testing::FakeComponent component;
    component.SetSlotInstrument(0, instrument);
    GuiParamControllerGenerator generator(component);
    EXPECT_TRUE(generator.CreateController(bypass, nullptr, nullptr)->IsBypass());
    EXPECT_FALSE(generator.CreateController(cutoff, nullptr, nullptr)->IsBypass());
    EXPECT_FALSE(generator.IsPresetRelevantParam(bypass)) << "saved in presets, but the bypass";
    EXPECT_TRUE(generator.IsPresetRelevantParam(cutoff));
    EXPECT_TRUE(RidedGuiParamController::IsBypassParam(component, bypass));
    EXPECT_FALSE(RidedGuiParamController::IsBypassParam(component, cutoff));
    EXPECT_FALSE(RidedGuiParamController::IsBypassParam(component, 0xFFFFFFFFu));
}

// The description's byte flag reaches the views as it is.
TEST(ParameterControllers, TheDescriptorFlagIsTheDescriptionsStreamMark)
{
    using namespace Veloran::WrapperLib;
    const std::uint32_t instrument = Testing::InstrumentDescBuilder::CreateInstrument();
    Testing::InstrumentDescBuilder builder(Testing::InstrumentDescBuilder::Get(instrument));
    builder.AddData("Scope", std::vector<std::uint8_t>(8, 0)).mHasStream = true;
    builder.AddContinuous("Cutoff", 0.5f);
    Testing::FakeComponent component;
    component.SetSlotInstrument(0, instrument);
    GuiParamControllerGenerator generator(component);
    const auto scope = generator.CreateController(builder.IdOf("Scope"), nullptr, nullptr);
    const auto cutoff = generator.CreateController(builder.IdOf("Cutoff"), nullptr, nullptr);
    EXPECT_EQ(scope->GetDescriptorFlag(), 1);
    EXPECT_TRUE(scope->IsStreamData());
    EXPECT_EQ(cutoff->GetDescriptorFlag(), 0);
}

// A view bound to one parameter, only to be there.
class BareView : public Veloran::JuceVeloranLib::DeclarativeUI::IViewControlled
{
public:
    BareView(Veloran::JuceVeloranLib::DeclarativeUI::IParameterControllerGenerator& generator, std::uint32_t id)
        : IViewControlled(&generator, id, nullptr)
    {}
    void UpdateViewFromModel(std::uint32_t) override {}
};

// A value is written as its view shows it: a controller without a view has
// no text for it, while item names need no view.
TEST(ParameterControllers, AValueHasTextOnlyThroughAView)
{
    using namespace Veloran::WrapperLib;
    const std::uint32_t instrument = Testing::InstrumentDescBuilder::CreateInstrument();
    Testing::InstrumentDescBuilder builder(Testing::InstrumentDescBuilder::Get(instrument));
    builder.AddContinuous("Drive", 0.5f).mUnit = "dB";
    builder.AddDiscrete("Mode", {"Low", "High"}, 0.0f).mUnit = "dB";
    Testing::FakeComponent component;
    component.SetSlotInstrument(0, instrument);
    GuiParamControllerGenerator generator(component);
    const ParamId drive = builder.IdOf("Drive");
    EXPECT_EQ(generator.CreateController(drive, nullptr, nullptr)->GetValueText(), "");
    EXPECT_EQ(generator.CreateController(builder.IdOf("Mode"), nullptr, nullptr)->GetValueText(), "Low dB");
    BareView view(generator, drive);
    const std::string shown = view.GetParameterController(drive).GetValueText();
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown.substr(shown.size() - 3), " dB") << shown;
}
} // namespace

TEST(UndoRedoMessage, TheNameIsQuotedAndCutToOneHundredAndFiftyCharactersWithItsQuote)
{
    struct Case
    {
        std::size_t nameLength;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, "\"\" Undone !"},
        {5, "\"nnnnn\" Undone !"},
        {149, "\"" + std::string(149, 'n') + "\" Undone !"},
        {150, "\"" + std::string(146, 'n') + "...\" Undone !"},
        {200, "\"" + std::string(146, 'n') + "...\" Undone !"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Veloran::WrapperLib::UndoRedoMessage(std::string(c.nameLength, 'n'), " Undone !"), c.expected)
            << c.nameLength;
}

// Names in other scripts: the cut counts characters, never splitting one.
TEST(UndoRedoMessage, ANameOfManyByteCharactersIsMeasuredAndCutInCharacters)
{
    const auto repeat = [](const std::string& character, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += character;
        return text;
    };
    const std::string e = "\xC3\xA9";       // two bytes
    const std::string yen = "\xE5\x86\x86"; // three bytes
    // 150 characters with the quote: kept whole, though longer in bytes.
    EXPECT_EQ(Veloran::WrapperLib::UndoRedoMessage(repeat(e, 149), " Undone !"), "\"" + repeat(e, 149) + "\" Undone !");
    EXPECT_EQ(Veloran::WrapperLib::UndoRedoMessage(repeat(yen, 200), " Redone !"),
              "\"" + repeat(yen, 146) + "...\" Redone !");
    EXPECT_EQ(Veloran::WrapperLib::UndoRedoMessage("a" + repeat(e, 160), " Undone !"),
              "\"a" + repeat(e, 145) + "...\" Undone !");
}
