// Sliders as a screen reader meets them: the slider role, the parameter's
// display text as the value, its step, and values set through the
// parameter's edit path as one gesture each.

#include "juceveloranlib/src/widgets/sliders/SliderAccessibility.h"
#include "juceveloranlib/src/widgets/sliders/Sliders.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

using namespace SliderTest;

namespace
{
// Shows sliders built from one XML element and drives them through JUCE's accessibility value
// interface, then reads the effect back from the generator's parameters and recorded calls.
// ShowXml builds and shows a slider, and ValueOf fetches the interface the tests read and write.
// Values on that interface are normalised from 0 to 1, while texts are in item names or display
// units. The generator and its parameters belong to the fixture, so a value set through one slider
// remains for the next slider shown in the same test.
struct Accessible : SliderFixture
{
    // The text needs a space after the tag name, because the placement attributes are inserted at
    // the first one.
    ISlider& ShowXml(std::string xml)
    {
        xml.insert(xml.find(' '), R"( x="0" y="0" w="60" h="60")");
        mXmls.push_back(std::make_unique<Xml>(xml));
        std::unique_ptr<ISlider> slider = JVL::CreateSlider(mXmls.back()->Root, "slider", nullptr, context);
        // The component attributes are read in a step of their own after the factory has made the
        // slider, and before it goes on the window.
        UI::SmartComponent::GetSmartComponentAttribute(*mXmls.back()->Root, *slider, context);
        ISlider& shown = Show(std::move(slider), 60, 60);
        return shown;
    }
    static juce::AccessibilityValueInterface& ValueOf(juce::AccessibilityHandler& handler)
    {
        juce::AccessibilityValueInterface* value = handler.getValueInterface();
        EXPECT_NE(value, nullptr);
        return *value;
    }
};
} // namespace

TEST_F(Accessible, EverySliderViewHasTheSliderRoleAndAValue)
{
    for (const char* xml : {R"(<softknob param="1"/>)", R"(<softbar param="1" horizontal="1"/>)",
                            R"(<slidingknob param="1"/>)", R"(<textslider param="1"/>)"})
    {
        ISlider& slider = ShowXml(xml);
        juce::AccessibilityHandler* handler = slider.getAccessibilityHandler();
        ASSERT_NE(handler, nullptr) << xml;
        EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::slider) << xml;
        EXPECT_NE(handler->getValueInterface(), nullptr) << xml;
    }
}

TEST_F(Accessible, TheValueIsTheParametersDisplayTextAndItsTitleTheParametersName)
{
    ISlider& slider = ShowXml(R"(<softknob param="1"/>)");
    juce::AccessibilityHandler& handler = *slider.getAccessibilityHandler();
    juce::AccessibilityValueInterface& value = ValueOf(handler);
    EXPECT_EQ(handler.getTitle(), "cutoff") << "without a title of its own, the parameter's name";
    slider.setTitle("Cutoff");
    EXPECT_EQ(handler.getTitle(), "Cutoff");
    EXPECT_DOUBLE_EQ(value.getCurrentValue(), 0.25);
    EXPECT_EQ(value.getCurrentValueAsString(), "25%");
    EXPECT_FALSE(value.isReadOnly());
    const auto range = value.getRange();
    ASSERT_TRUE(range.isValid());
    EXPECT_DOUBLE_EQ(range.getMinimumValue(), 0.0);
    EXPECT_DOUBLE_EQ(range.getMaximumValue(), 1.0);
    EXPECT_DOUBLE_EQ(range.getInterval(), 0.01);
    // The host moves it: the screen reader reads the new value.
    generator.HostSets(1, 0.6f);
    // The interface obtained before the host's change is used again, so the text has to be read
    // live and not kept from the first call.
    EXPECT_EQ(value.getCurrentValueAsString(), "60%");
    slider.setEnabled(false);
    EXPECT_TRUE(value.isReadOnly()) << "a disabled slider cannot be set";
    value.setValue(0.9);
    // The value stays at the host's 0.6, so a disabled slider ignores the call as well as
    // reporting itself read-only.
    EXPECT_FLOAT_EQ(Value(1), 0.6f);
}

TEST_F(Accessible, ASetValueIsOneEditGestureQuantisedLikeADrag)
{
    struct Case
    {
        const char* xml;
        std::uint32_t id;
        double set;
        float expected;
    };
    // Sets are normalised and end inside 0 to 1: 7.0 gives 1 and -3.0 gives 0. Five items lie 0.25
    // apart, so 0.55 is 2.2 steps and lands on step 2, which is 0.5. The reversed slider stores
    // the same 0.4 as the plain one.
    const Case cases[] = {
        {R"(<softknob param="1"/>)", 1, 0.4, 0.4f},
        {R"(<softknob param="1" reverse="1"/>)", 1, 0.4, 0.4f},
        // Five items: a value between steps lands on the nearest item the drag would give.
        {R"(<softknob param="2"/>)", 2, 0.55, 0.5f},
        {R"(<softknob param="1"/>)", 1, 7.0, 1.0f},
        {R"(<softknob param="1"/>)", 1, -3.0, 0.0f},
    };
    for (const Case& c : cases)
    {
        ISlider& slider = ShowXml(c.xml);
        // Cleared after the slider is shown, so that the counts below cover the set alone.
        generator.mCalls.clear();
        ValueOf(*slider.getAccessibilityHandler()).setValue(c.set);
        EXPECT_NEAR(Value(c.id), c.expected, 1e-5f) << c.xml << " " << c.set;
        EXPECT_EQ(generator.CallsOf("begin").size(), 1u) << c.xml;
        EXPECT_EQ(generator.CallsOf("value").size(), 1u) << c.xml;
        EXPECT_EQ(generator.CallsOf("end").size(), 1u) << c.xml;
        // Fatal, because front() and back() on an empty vector are undefined.
        ASSERT_FALSE(generator.mCalls.empty());
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(generator.mCalls.front().rfind("begin", 0), 0u) << "the gesture opens first";
        EXPECT_EQ(generator.mCalls.back().rfind("end", 0), 0u) << "and closes last";
    }
    ISlider& list = ShowXml(R"(<softknob param="2"/>)");
    EXPECT_DOUBLE_EQ(ValueOf(*list.getAccessibilityHandler()).getRange().getInterval(), 0.25) << "one item a step";
}

TEST_F(Accessible, TextsAreReadAsItemNamesOrAsNumbersInTheDisplayUnits)
{
    generator.mParams[2].mItemTexts = {"Off", "Legato", "Always", "Four", "Five"};
    // Parameter 1 now runs over 20000 units from 20, so 10020 is (10020 - 20) / 20000 = 0.5.
    generator.mMappings[1] = Range(20.0f, 20020.0f);
    ISlider& slider = ShowXml(R"(<softknob param="2"/>)");
    juce::AccessibilityValueInterface& value = ValueOf(*slider.getAccessibilityHandler());
    // The lower-case text still finds "Always", the item at index 2 of 0 to 4, hence 2 / 4 = 0.5.
    value.setValueAsString("always");
    EXPECT_FLOAT_EQ(Value(2), 0.5f);
    value.setValueAsString("Nowhere");
    EXPECT_FLOAT_EQ(Value(2), 0.5f) << "a text that names no item changes nothing";
    ISlider& cutoff = ShowXml(R"(<softknob param="1"/>)");
    juce::AccessibilityValueInterface& hz = ValueOf(*cutoff.getAccessibilityHandler());
    hz.setValueAsString("10020 Hz");
    EXPECT_NEAR(Value(1), 0.5f, 1e-4f);
    // The value is at 0.5 when these arrive, so a text wrongly read as zero would show up as a
    // move to the bottom of the range.
    for (const char* bad : {"", "   ", "loud", "nan"})
    {
        hz.setValueAsString(bad);
        EXPECT_NEAR(Value(1), 0.5f, 1e-4f) << "'" << bad << "' changes nothing";
    }
}
