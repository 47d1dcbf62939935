// The instrument's modulation sliders: which composed type the instrument's
// factory makes of an element and what it refuses, the look they switch to
// while the selected source modulates them, and that in every other way they
// behave as the library's modulation sets they extend.

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/tests/CatalogueTestSupport.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFader.h"
#include "juceveloranlib/src/widgets/sliders/features/WithMagnetism.h"
#include "juceveloranlib/src/widgets/sliders/instrument/WithQuillonModulation.h"

#include <boost/signals2.hpp>

#include <set>

using namespace CatalogueTest;
using JVL::Quillon::WithQuillonModulation;

namespace
{
// The modulation display refuses to be built without a child of this title, so On() adds it unless
// a test passes other children.
const char* const kAmount = R"(<multiple_params param="906" title="mod-amount"/>)";
// A set with magnetism needs at least one zone, so the tests append this to kAmount for the
// magnetic sets.
const char* const kZone = R"(<zone from="0.8" to="0.9" val="0.85"/>)";
// ARGB values, the same numbers as the hex strings in the XML below. They are distinct and
// non-zero, because the look test compares them with each other and uses 0 as a marker.
constexpr std::uint32_t kBackground = 0xFF102030u;
constexpr std::uint32_t kBackgroundOn = 0xFFA0B0C0u;
constexpr std::uint32_t kText = 0xFFEEEEEEu;
constexpr std::uint32_t kTextOn = 0xFFFF8800u;

// The views whose slider can be cast to SoftKnob and which read the span outline attributes. A new
// view built on SoftKnob has to be added here, or the tests will expect it to ignore a bad outline
// flag.
bool IsKnob(std::string_view view)
{
    return view == "softknob" || view == "softimageknob" || view == "slidingknob";
}

struct Instrument : SliderFixture
{
    Instrument()
    {
        WriteStrips(mFolder.Path() + "/");
        AddTitledParameters(generator);
    }
    // An element of the view with the attributes and children given.
    std::string On(std::string_view view, const std::string& attributes, const std::string& children = kAmount)
    {
        // The literal ends in a space so that attributes can follow directly. With view softknob,
        // attributes type="quilmodulation" and no children, the result is <softknob x="0" y="0"
        // w="40" h="40" param="1" type="quilmodulation"/>.
        std::string xml = "<" + std::string(view) + R"( x="0" y="0" w="40" h="40" param="1" )";
        // These views are given an image file to draw from. Each piece ends in a space too, so the
        // caller's attributes stay separated from it.
        if (view == "imageslider")
            xml += R"(image="strip_4.png" )";
        else if (view == "imagetextslider")
            xml += R"(image="digits.png" )";
        else if (view == "softimageknob")
            xml += R"(center-image="centre.png" )";
        xml += attributes;
        // Passing an empty string for children closes the element at once, which is how the tests
        // leave out the amount parameter.
        return children.empty() ? xml + "/>" : xml + ">" + children + "</" + std::string(view) + ">";
    }
    // The factory's slider alone.
    std::unique_ptr<ISlider> Create(const std::string& xml, bool instrument = true)
    {
        // The fixture keeps each document, as the factory is handed a node inside it. Make() and
        // ErrorOf() go through here, and Make() relies on back() being the document just pushed.
        mXmls.push_back(std::make_unique<Xml>(xml));
        // With false the same XML goes to the library's own factory, which gives the slider that
        // the instrument's one is compared with.
        return instrument ? JVL::CreateInstrumentSlider(mXmls.back()->Root, "slider", nullptr, context)
                          : JVL::CreateSlider(mXmls.back()->Root, "slider", nullptr, context);
    }
    // Created as the builder does: the factory, then the component's own attributes.
    std::unique_ptr<ISlider> Make(const std::string& xml, bool instrument = true)
    {
        // The order matters: Create() pushes the document that back() then names, the component's
        // attributes are read from it, and the bounds are set last so that they hold whatever the
        // attributes said.
        std::unique_ptr<ISlider> slider = Create(xml, instrument);
        UI::SmartComponent::GetSmartComponentAttribute(*mXmls.back()->Root, *slider, context);
        slider->setBounds(0, 0, 40, 40);
        return slider;
    }
    // The factory's message, empty when it made the slider.
    std::string ErrorOf(const std::string& xml)
    {
        // Cleared first, so that a name found after a failure can only come from this creation and
        // not from an earlier one.
        context.mUsedComponents.clear();
        context.mRecordUsedComponents = true;
        // Uses Create() and not Make(), so the message is the factory's and not one from reading
        // the component's own attributes. A slider that does get made is dropped at once.
        const std::string error = AnyMessageOf([&] { Create(xml); });
        if (!error.empty())
        {
            EXPECT_TRUE(context.mUsedComponents.empty()) << "a failed creation records nothing: " << xml;
        }
        // Recording is on only for the creation under test; the other helpers run with whatever
        // setting is left here.
        context.mRecordUsedComponents = false;
        return error;
    }
    static WithQuillonModulation& Feature(ISlider& slider)
    {
        // A cross cast from the slider to one of its features, which gives null when the composed
        // class lacks it. Throwing then fails the test with a message instead of going on with a
        // null pointer.
        auto* feature = dynamic_cast<WithQuillonModulation*>(&slider);
        if (feature == nullptr)
            throw std::runtime_error("not an instrument modulation slider");
        return *feature;
    }
    // As the modulation manager calls it.
    static void Modulate(ISlider& slider, bool on)
    {
        // The call is made through the destination interface, so it takes the same path as a
        // caller that knows nothing of the feature class.
        JVL::ModulationManagerDest& destination = Feature(slider);
        destination.SetModulated(on);
    }
    // Lists names only, in the order in which the schema iterates. Two schemas compare equal here
    // even if their defaults differ.
    static std::vector<std::string> Names(const JVL::AttributeDefinitions& schema)
    {
        std::vector<std::string> names;
        for (const auto& [name, definition] : schema.mDefinitions)
            names.push_back(name);
        return names;
    }
};
} // namespace

// ---- The instrument's factory ------------------------------------------------------------------------------

TEST_F(Instrument, TheInstrumentsSetsComeLastInTheTableWithTheirFeaturesInOrder)
{
    const std::vector<SliderTest::SliderFeatureSetRow>& sets = SliderTest::SliderFeatureSets();
    // An ASSERT and not an EXPECT, because the loop below indexes rows 40 to 42 and must not run
    // on a shorter table.
    ASSERT_EQ(sets.size(), 43u);
    struct Row
    {
        const char* type;
        const char* tag;
        const char* features;
    };
    // The expected last three rows in table order. The feature string is compared as a whole, so
    // the order of the names in it counts: magnetism comes before the modulation, the fader after
    // it.
    const Row rows[] = {{"quilmodulation", "QuillonModulation", "WithQuillonModulation"},
                        {"magneticquilmodulation", "MagneticQuillonModulation", "WithMagnetism, WithQuillonModulation"},
                        {"quilmodfader", "QuillonModulationFader", "WithQuillonModulation, WithFader"}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const SliderTest::SliderFeatureSetRow& row = sets[40 + i];
        EXPECT_EQ(row.mRow, static_cast<int>(40 + i));
        EXPECT_EQ(row.mType, rows[i].type);
        EXPECT_EQ(row.mTag, rows[i].tag);
        EXPECT_EQ(row.mFeatures, rows[i].features);
        EXPECT_TRUE(row.mInstrumentOnly);
        EXPECT_TRUE(row.mAvailable);
    }
    // The composed class carries the same name as its table row, so a rename has to be made in
    // both.
    EXPECT_EQ(JVL::Quillon::QuillonModulationFader::kName, "quilmodfader");
}

TEST_F(Instrument, EveryViewMakesTheComposedTypeOfEachSet)
{
    for (std::string_view view : JVL::GetSliderViewNames())
    {
        SCOPED_TRACE(view);
        // The composed classes themselves: view, then the features in the set's order.
        auto plain = Make(On(view, R"(type="quilmodulation")"));
        // The magnetic set needs both children: the amount for the modulation display and a zone
        // for the magnetism. kAmount becomes a std::string first because two character pointers
        // can't be added.
        auto magnetic = Make(On(view, R"(type="magneticquilmodulation")", std::string(kAmount) + kZone));
        auto fader = Make(On(view, R"(type="quilmodfader" fader-size="8")"));
        // The casts check absence as well as presence, so a set that picked up a neighbour's
        // feature fails here even though it has its own.
        EXPECT_NE(dynamic_cast<WithQuillonModulation*>(plain.get()), nullptr);
        EXPECT_EQ(dynamic_cast<JVL::WithMagnetism*>(plain.get()), nullptr);
        EXPECT_EQ(dynamic_cast<JVL::WithFader*>(plain.get()), nullptr);
        EXPECT_NE(dynamic_cast<JVL::WithMagnetism*>(magnetic.get()), nullptr);
        EXPECT_NE(dynamic_cast<WithQuillonModulation*>(magnetic.get()), nullptr);
        EXPECT_EQ(dynamic_cast<JVL::WithFader*>(magnetic.get()), nullptr);
        EXPECT_NE(dynamic_cast<WithQuillonModulation*>(fader.get()), nullptr);
        EXPECT_NE(dynamic_cast<JVL::WithFader*>(fader.get()), nullptr);
        EXPECT_EQ(dynamic_cast<JVL::WithMagnetism*>(fader.get()), nullptr);
        // The schema's kind is the view and the "type" attribute is the set's name; the two
        // together identify the composed slider.
        EXPECT_EQ(plain->GetAttributeDefinitions().mKindName, view);
        EXPECT_EQ(fader->GetAttribute("type").ToString(), "quilmodfader");
    }
    // The layout order, as the class names it.
    auto fader = Make(On("softknob", R"(type="quilmodfader" fader-size="8")"));
    // typeid on a reference to a polymorphic object gives its dynamic type, so this compares the
    // exact class. Unlike the casts above, it also fails when the features are composed in another
    // order.
    const auto& composed = *fader;
    EXPECT_EQ(typeid(composed), typeid(JVL::SliderComposer<JVL::SoftKnob, JVL::Quillon::QuillonModulationFader,
                                                           WithQuillonModulation, JVL::WithFader>));
}

TEST_F(Instrument, TheFactoryFindsItsNamesExactlyAndRecordsThem)
{
    // A string constant is replaced inside attribute values: with QUIL standing for quilmod, the
    // type "QUILfader" below is read as "quilmodfader" before the factory looks it up.
    context.mStringConstants["QUIL"] = "quilmod";
    // The style supplies both type and view, so a plain slider element that names it becomes a
    // softknob. The context is given a node of this document, so the document has to outlive the
    // creations below.
    auto style = std::make_unique<Xml>(R"(<styles><style name="modknob" type="quilmodulation" view="softknob"/>)"
                                       R"(</styles>)");
    context.mPredefinedStyles["modknob"] = style->Root->first_node();
    struct Case
    {
        std::string xml;
        const char* kind;
        const char* type;
    };
    // The kind comes from the view attribute or the style if there is one, otherwise from the
    // element name: a slider element with view="softbar" is a softbar, and one without a view
    // stays a slider.
    for (const Case& c : std::vector<Case>{
             {On("softknob", R"(type="quilmodulation")"), "softknob", "quilmodulation"},
             {On("slider", R"(view="softbar" type="quilmodfader" fader-size="8")"), "softbar", "quilmodfader"},
             {On("slider", R"(type="magneticquilmodulation")", std::string(kAmount) + kZone), "slider",
              "magneticquilmodulation"},
             {On("textslider", R"(type="QUILfader" fader-size="8")"), "textslider", "quilmodfader"},
             {On("slider", R"(predefined-style="modknob")"), "softknob", "quilmodulation"},
         })
    {
        // Recorded names pile up in a set, so it is emptied for each case; otherwise the exact
        // comparison below would also see the names of earlier cases.
        context.mUsedComponents.clear();
        context.mRecordUsedComponents = true;
        auto slider = Create(c.xml);
        EXPECT_EQ(slider->GetAttributeDefinitions().mKindName, c.kind) << c.xml;
        EXPECT_EQ(slider->GetAttribute("type").ToString(), c.type) << c.xml;
        // Exactly three names are recorded per slider: the base, the resolved type joined to the
        // view, such as quilmodfader_softbar, and the shared features entry. The resolved type
        // counts, not the text in the XML.
        EXPECT_EQ(context.mUsedComponents,
                  (std::set<std::string>{"ISlider", std::string(c.type) + "_" + c.kind, "custom_slider_features"}))
            << c.xml;
    }
    context.mRecordUsedComponents = false;
}

TEST_F(Instrument, NamesTheFactoryRefusesAndSetUpErrors)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // Type names are matched by case and without trimming, and neither a bare stem nor two sets
    // run together is accepted. An unknown view is refused with the same message even if the type
    // is right. The last three cases have valid names but lack a child that one of their features
    // requires. Spaces inside the messages, the trailing ones included, are part of the
    // comparison.
    for (const Case& c : std::vector<Case>{
             {On("softknob", R"(type="Quilmodulation")"),
              "ISlider: slider unknown. view:'softknob', type='Quilmodulation'"},
             {On("softknob", R"(type=" quilmodfader")"),
              "ISlider: slider unknown. view:'softknob', type=' quilmodfader'"},
             {On("softknob", R"(type="quilmodfader ")"),
              "ISlider: slider unknown. view:'softknob', type='quilmodfader '"},
             {On("softknob", R"(type="quilmod")"), "ISlider: slider unknown. view:'softknob', type='quilmod'"},
             {On("softknob", R"(type="magneticquilmodulationfader")"),
              "ISlider: slider unknown. view:'softknob', type='magneticquilmodulationfader'"},
             {On("slider", R"(view="knob" type="quilmodfader")"),
              "ISlider: slider unknown. view:'knob', type='quilmodfader'"},
             {On("softknob", R"(type="quilmodulation")", ""),
              "(slider) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "},
             {On("softbar", R"(type="quilmodfader" fader-size="8")", ""),
              "(slider) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "},
             {On("softbar", R"(type="magneticquilmodulation")"), "(slider) WithMagnetism: need at least one <zone>."},
         })
        EXPECT_EQ(ErrorOf(c.xml), c.error) << c.xml;
    // Read on knobs only: a knob refuses a flag that is neither 0 nor 1, other views never look.
    for (std::string_view view : JVL::GetSliderViewNames())
    {
        const std::string xml = On(view, R"(type="quilmodulation" show-span-outline-on-mod-on="2")");
        const std::string error = ErrorOf(xml);
        if (IsKnob(view))
        {
            // Only the start of the message is fixed: rfind with position 0 can match nowhere but
            // at the beginning, so 0 means "starts with this".
            EXPECT_EQ(error.rfind("Invalid argument for attribute ", 0), 0u) << error;
        }
        else
        {
            // The slider is made although the flag is out of range, so a stray outline attribute
            // on such a view can't stop it from being created.
            EXPECT_EQ(error, "") << xml;
        }
    }
}

TEST_F(Instrument, SchemasDeclareNoneOfTheModulationDisplaysEntries)
{
    for (std::string_view view : JVL::GetSliderViewNames())
    {
        SCOPED_TRACE(view);
        // The reference is the library's slider of the same view with no type at all, so any entry
        // added by the instrument's feature would show up as a difference.
        std::vector<std::string> plain = Names(Make(On(view, ""), false)->GetAttributeDefinitions());
        EXPECT_EQ(Names(Make(On(view, R"(type="quilmodulation")"))->GetAttributeDefinitions()), plain);
        EXPECT_EQ(Names(Make(On(view, R"(type="magneticquilmodulation")", std::string(kAmount) + kZone))
                            ->GetAttributeDefinitions()),
                  plain);
        // The fader set is measured against the library's plain fader, since the fader feature
        // does declare entries of its own; only the modulation part has to add none.
        EXPECT_EQ(Names(Make(On(view, R"(type="quilmodfader" fader-size="8")"))->GetAttributeDefinitions()),
                  Names(Make(On(view, R"(type="fader" fader-size="8")", ""), false)->GetAttributeDefinitions()));
    }
    // Read all the same: none of them is reported as undeclared.
    JVL::AttributeDefinitions modulation;
    // The display fills in its own schema here, so a newly declared attribute is checked below
    // without a change to this test.
    JVL::WithModulationDisplay::AddAttributes(modulation);
    const auto& read = WithQuillonModulation::kReadAttributes;
    // Checked in one direction only: the instrument's list has to cover the display's names but
    // may hold more, such as names of its own.
    for (const auto& [name, definition] : modulation.mDefinitions)
        EXPECT_NE(std::find(read.begin(), read.end(), name), read.end()) << name;
    // The display's list of names is its schema, no more and no less.
    const auto& names = JVL::WithModulationDisplay::kAttributeNames;
    // This comparison goes both ways. Both lists are sorted first, since only their content has to
    // agree, and a name listed twice would still make them differ.
    std::vector<std::string> declared, listed(names.begin(), names.end());
    for (const auto& [name, definition] : modulation.mDefinitions)
        declared.push_back(name);
    std::sort(declared.begin(), declared.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(declared, listed);
}

// ---- The look while modulated ------------------------------------------------------------------------------

TEST_F(Instrument, BackgroundAndTextFollowTheModulation)
{
    // The same two modulated colours, but given by a style, to show that the feature also finds
    // its attributes there and not just on the element.
    const auto style = std::make_unique<Xml>(R"(<styles><style name="modlook" bg-color-on-mod-on="FFA0B0C0" )"
                                             R"(text-color-on-mod-on="FFFF8800"/></styles>)");
    context.mPredefinedStyles["modlook"] = style->Root->first_node();
    // 0 stands for the slider's own colour without the attribute, as its view left it.
    struct Case
    {
        const char* attributes;
        std::uint32_t backgroundOff;
        std::uint32_t backgroundOn;
        std::uint32_t textOff;
        std::uint32_t textOn;
    };
    for (std::string_view view : JVL::GetSliderViewNames())
    {
        // Taken from the library's slider without a type or colour attributes, per view, because
        // views may start from different colours. These values replace the zeros in the table.
        const std::uint32_t ownBackground = Make(On(view, ""), false)->mBackgroundColour.getARGB();
        const std::uint32_t ownText = Make(On(view, ""), false)->mTextColour.getARGB();
        // Without a modulated colour the normal one stays in both states. With only a modulated
        // colour, switching off has to bring back the view's own colour. Background and text are
        // independent: giving one leaves the other as it was.
        for (const Case& c : {
                 Case{R"(bg-color="FF102030")", kBackground, kBackground, 0, 0},
                 Case{R"(bg-color="FF102030" bg-color-on-mod-on="FFA0B0C0")", kBackground, kBackgroundOn, 0, 0},
                 Case{R"(bg-color-on-mod-on="FFA0B0C0")", 0, kBackgroundOn, 0, 0},
                 Case{R"(text-color="FFEEEEEE" text-color-on-mod-on="FFFF8800")", 0, 0, kText, kTextOn},
                 Case{R"(text-color-on-mod-on="FFFF8800")", 0, 0, 0, kTextOn},
                 Case{R"(bg-color="FF102030" predefined-style="modlook")", kBackground, kBackgroundOn, 0, kTextOn},
                 Case{"", 0, 0, 0, 0},
             })
            for (const char* type : {"quilmodulation", "quilmodfader"})
            {
                SCOPED_TRACE(std::string(view) + " " + type + " " + c.attributes);
                // Starts with a space, as it directly follows the closing quote of the type
                // attribute.
                const std::string fader = std::string(type) == "quilmodfader" ? R"( fader-size="8" )" : " ";
                auto slider = Make(On(view, std::string("type=\"") + type + "\"" + fader + c.attributes));
                const auto expect = [&](std::uint32_t background, std::uint32_t text) {
                    EXPECT_EQ(slider->mBackgroundColour.getARGB(), background != 0 ? background : ownBackground);
                    EXPECT_EQ(slider->mTextColour.getARGB(), text != 0 ? text : ownText);
                };
                // Checked three times: before any modulation, while on, and after switching off
                // again, which shows that the first look was kept and not overwritten by the
                // modulated one.
                expect(c.backgroundOff, c.textOff);
                Modulate(*slider, true);
                expect(c.backgroundOn, c.textOn);
                Modulate(*slider, false);
                expect(c.backgroundOff, c.textOff);
            }
    }
}

TEST_F(Instrument, AKnobsSpanOutlineFollowsTheModulation)
{
    struct Case
    {
        const char* attributes;
        bool off;
        bool on;
    };
    // The outline is off by default, and the second attribute counts only while modulated. In the
    // third case the flag goes true, false, true; without that attribute, as in the second case,
    // it stays true throughout.
    for (const char* view : {"softknob", "softimageknob", "slidingknob"})
        for (const Case& c : {
                 Case{"", false, false},
                 Case{R"(show-span-outline="1")", true, true},
                 Case{R"(show-span-outline="1" show-span-outline-on-mod-on="0")", true, false},
                 Case{R"(show-span-outline="0" show-span-outline-on-mod-on="1")", false, true},
             })
        {
            SCOPED_TRACE(std::string(view) + " " + c.attributes);
            auto slider = Make(On(view, std::string(R"(type="quilmodulation" )") + c.attributes));
            // A cast to a reference throws when the type doesn't match, so this also shows that
            // the three views are SoftKnobs.
            auto& knob = dynamic_cast<JVL::SoftKnob&>(*slider);
            EXPECT_EQ(knob.mShowSpanOutline, c.off);
            Modulate(*slider, true);
            EXPECT_EQ(knob.mShowSpanOutline, c.on);
            Modulate(*slider, false);
            EXPECT_EQ(knob.mShowSpanOutline, c.off);
        }
}

TEST_F(Instrument, TheSameStateTwiceSetsTheLookAgainButSignalsOnce)
{
    for (std::string_view view : JVL::GetSliderViewNames())
    {
        SCOPED_TRACE(view);
        generator.HostSets(kModAmount, 0.7f);
        auto slider = Make(On(view, R"(type="quilmodulation" bg-color="FF102030" bg-color-on-mod-on="FFA0B0C0")"));
        // Has to be connected before the first Modulate() call, or the 1 would be missed. The
        // values heard are collected in order in the vector that heard points to.
        auto heard = Listen(*slider, "HasModulation");
        Modulate(*slider, true);
        // Something else recolours the slider meanwhile.
        slider->mBackgroundColour = juce::Colour(0xFF00FF00u);
        // The modulated state doesn't change here, yet the background goes from green back to the
        // modulated colour. A shortcut that returns early on an unchanged state would leave the
        // green in place.
        Modulate(*slider, true);
        EXPECT_EQ(slider->mBackgroundColour.getARGB(), kBackgroundOn);
        EXPECT_EQ(*heard, std::vector<int>{1}) << "the modulation display's part once";
        // The display state is 2 while modulated and 0 when not, independent of how often the same
        // state was set.
        EXPECT_EQ(slider->mFeatureDisplayState, 2);
        Modulate(*slider, false);
        // Switching off twice adds a single 0 to the list, so a listener hears changes and not
        // calls.
        Modulate(*slider, false);
        EXPECT_EQ(*heard, (std::vector<int>{1, 0}));
        EXPECT_EQ(slider->mFeatureDisplayState, 0);
        EXPECT_EQ(slider->mBackgroundColour.getARGB(), kBackground);
    }
}

TEST_F(Instrument, AlwaysAssignedStartsModulatedInItsModulatedLook)
{
    for (std::string_view view : JVL::GetSliderViewNames())
    {
        SCOPED_TRACE(view);
        // The document is stored by hand, as Create() would do, and Make() is avoided because it
        // goes on to read the component's own attributes.
        mXmls.push_back(std::make_unique<Xml>(
            On(view, R"(type="quilmodulation" mod-assign-always-on="1" text-color-on-mod-on="FFFF8800" )"
                     R"(bg-color-on-mod-on="FFA0B0C0" show-span-outline="0" show-span-outline-on-mod-on="1")")));
        // Straight from the factory, before the builder reads the component's own attributes.
        auto slider = JVL::CreateInstrumentSlider(mXmls.back()->Root, "slider", nullptr, context);
        // Nothing has called SetModulated() from outside, so state, colours and outline must have
        // been set while the slider was being created.
        EXPECT_TRUE(Feature(*slider).mModulated);
        EXPECT_EQ(slider->mFeatureDisplayState, 2);
        EXPECT_EQ(slider->mBackgroundColour.getARGB(), kBackgroundOn);
        EXPECT_EQ(slider->mTextColour.getARGB(), kTextOn);
        // The guard is needed because the outline belongs to SoftKnob, and the cast would throw on
        // the other views.
        if (IsKnob(view))
        {
            EXPECT_TRUE(dynamic_cast<JVL::SoftKnob&>(*slider).mShowSpanOutline);
        }
    }
}

TEST_F(Instrument, TheModulatedLookAsTheUserSeesIt)
{
    // Top row not modulated, bottom row modulated, with an amount to draw.
    generator.HostSets(1, 0.3f);
    generator.HostSets(kModAmount, 0.7f);
    // Paired with views[] by index: each look belongs to the view in the same column, so the two
    // arrays must keep the same order and length.
    const std::string looks[] = {
        R"(type="quilmodulation" bg-color="FF30343A" bg-color-on-mod-on="FF5A3A20" show-span-outline="1" )"
        R"(show-span-outline-on-mod-on="0")",
        R"(type="quilmodfader" fader-size="6" fader-color="FF55C1FF" bg-color="FF30343A" )"
        R"(bg-color-on-mod-on="FF203A5A")",
        R"(type="quilmodulation" bg-color="FF30343A" text-color="FFD0D0D0" text-color-on-mod-on="FFFF8800")",
    };
    const char* const views[] = {"softknob", "softbar", "textslider"};
    juce::Component panel;
    // Each cell is 44 pixels, a slider of 40 with a margin of 2 on each side. The last column
    // starts at 2 * 44 + 2 = 90 and ends at 130, inside the panel's 132.
    panel.setSize(3 * 44, 2 * 44);
    // The panel doesn't own its children, so they are kept here. Being declared after the panel,
    // the sliders are destroyed before it.
    std::vector<std::unique_ptr<ISlider>> sliders;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
        {
            auto slider = Make(On(views[column], looks[column]));
            slider->setBounds(column * 44 + 2, row * 44 + 2, 40, 40);
            Modulate(*slider, row == 1);
            panel.addAndMakeVisible(*slider);
            sliders.push_back(std::move(slider));
        }
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(panel), "instrument_look"));
}

// ---- Everything else is the library's modulation sets' -----------------------------------------------------

TEST_F(Instrument, WithoutALookEachSetDrawsAndDragsAsItsLibraryTwin)
{
    // Pairs an instrument set with the library set that has to behave the same. The attributes
    // begin with a space where present, since they follow a closing quote.
    struct Twin
    {
        const char* instrument;
        const char* library;
        std::string attributes;
        std::string children;
    };
    const std::string zoned = std::string(kAmount) + kZone;
    for (std::string_view view : JVL::GetSliderViewNames())
        for (const Twin& t : {
                 Twin{"quilmodulation", "modulation", "", kAmount},
                 Twin{"magneticquilmodulation", "magneticmodulation", "", zoned},
                 Twin{"quilmodfader", "modfader", R"( fader-size="8" fader-color="FF55C1FF")", kAmount},
             })
            for (const bool modulated : {false, true})
            {
                SCOPED_TRACE(std::string(view) + " " + t.instrument + (modulated ? " modulated" : ""));
                struct Outcome
                {
                    juce::Image picture;
                    float main;
                    float amount;
                };
                // Both parameters are put back to fixed values at the start, so the drag of the
                // first run can't influence the second and both sliders start from 0.25 and 0.5.
                const auto run = [&](const char* type, bool instrument) {
                    generator.HostSets(1, 0.25f);
                    generator.HostSets(kModAmount, 0.5f);
                    auto slider = Make(
                        On(view, std::string("type=\"") + type + "\" bg-color=\"FF30343A\"" + t.attributes, t.children),
                        instrument);
                    // Casts to the interface and not through Feature(), because the library's twin
                    // is a modulation destination but lacks the instrument's feature and Feature()
                    // would throw.
                    JVL::ModulationManagerDest* destination = dynamic_cast<JVL::ModulationManagerDest*>(slider.get());
                    destination->SetModulated(modulated);
                    // Pictured off screen, where no pointer hovers it.
                    slider->setSize(40, 120);
                    Outcome outcome;
                    outcome.picture = GraphicsTest::Snapshot(*slider);
                    // The slider is moved away here, so slider is null from now on and the results
                    // are read from the parameters instead.
                    Show(std::move(slider), 40, 120);
                    // From the centre of the 40 by 120 slider straight up by 30 pixels.
                    Drag({20, 60}, {20, 30}, {}, false, 5);
                    outcome.main = Value(1);
                    outcome.amount = Value(kModAmount);
                    return outcome;
                };
                const Outcome twin = run(t.library, false);
                const Outcome own = run(t.instrument, true);
                // No modulated look is given in the attributes, so even in the modulated state the
                // instrument's feature must not change a single pixel.
                EXPECT_TRUE(SamePixels(own.picture, twin.picture));
                EXPECT_FLOAT_EQ(own.main, twin.main);
                EXPECT_FLOAT_EQ(own.amount, twin.amount);
                // Not modulated, the drag moves the value.
                if (!modulated)
                {
                    // Without this, two sliders that both ignored the drag would pass as equal.
                    // While modulated, the twins are only compared with each other.
                    EXPECT_NE(own.main, 0.25f);
                }
            }
}
