// The factories as the GUI XML meets them: which composed type an element
// names (view, "type", styles, constants), what is recorded as used, the
// schema of every composed type against committed lists, and the chains
// of the feature sets of the catalogue's middle rows on every view.

#include "juceveloranlib/src/widgets/sliders/ComposedAttributes.h"
#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/tests/CatalogueTestSupport.h"
#include "juceveloranlib/src/widgets/sliders/tests/SchemaLines.h"

#include <map>
#include <set>

using namespace CatalogueTest;
namespace Attributes = JVL::ComposedAttributes;

namespace
{
// A value passes within 1e-5, which absorbs float rounding of sums such as 0.3 + 0.11. The
// reanchor argument is compared with mPinned exactly, so a result with the right value still fails
// if it is pinned when it should not be.
void ComputedValueExpect(const JVL::ComputedValue& computed, float value, bool reanchor)
{
    EXPECT_NEAR(computed.mValue, value, 1e-5f);
    EXPECT_EQ(computed.mPinned, reanchor);
}

// The strips and the titled parameters are in place before a test body runs, because elements
// built here refer to image files by name and to ids such as 904.
struct Factory : SliderFixture
{
    Factory()
    {
        WriteStrips(mFolder.Path() + "/");
        AddTitledParameters(generator);
    }
    // The parsed document goes into mXmls and stays there for the rest of the test, so the node
    // handed to the factory outlives this call and several sliders can be alive at once. The flag
    // picks the instrument's factory; otherwise the library's is used. Errors of the factory pass
    // through to the caller.
    std::unique_ptr<ISlider> Make(const std::string& xml, bool instrument = false)
    {
        mXmls.push_back(std::make_unique<Xml>(xml));
        return instrument ? JVL::CreateInstrumentSlider(mXmls.back()->Root, "slider", nullptr, context)
                          : JVL::CreateSlider(mXmls.back()->Root, "slider", nullptr, context);
    }
    // Finds a set by the exact text of its type; the empty text finds the plain set without
    // features. A name that is not in the table throws, so a typing error ends the test instead of
    // testing another row.
    const SliderTest::SliderFeatureSetRow& Row(std::string_view type)
    {
        for (const SliderTest::SliderFeatureSetRow& row : SliderTest::SliderFeatureSets())
            if (row.mType == type)
                return row;
        throw std::runtime_error("no set " + std::string(type));
    }
};
} // namespace

TEST_F(Factory, TheCatalogueHoldsNineViewsAndFortyThreeSets)
{
    // Vectors are compared, so the order of the views counts as well as their names.
    EXPECT_EQ(JVL::GetSliderViewNames(),
              (std::vector<std::string_view>{"slider", "softbar", "softknob", "softimageknob", "slidingknob",
                                             "imageslider", "textslider", "imagetextslider", "curveslopeslider"}));
    EXPECT_EQ(SliderTest::ComposedViewNames(), JVL::GetSliderViewNames()) << "every view composes";
    const std::vector<SliderTest::SliderFeatureSetRow>& sets = SliderTest::SliderFeatureSets();
    // Has to be an ASSERT: the checks below index rows 7, 39 and 42, which would read past the end
    // of a shorter table.
    ASSERT_EQ(sets.size(), 43u);
    std::set<std::string_view> types;
    for (std::size_t i = 0; i < sets.size(); ++i)
    {
        // A row's number is its position, and the last three rows, 40 to 42, are those of the
        // instrument. A set inserted in the middle shifts every later number.
        EXPECT_EQ(sets[i].mRow, static_cast<int>(i));
        EXPECT_EQ(sets[i].mInstrumentOnly, i >= 40) << sets[i].mType;
        // insert reports false in second when the name was already there, which is how a duplicate
        // type shows.
        EXPECT_TRUE(types.insert(sets[i].mType).second) << "names are distinct: " << sets[i].mType;
    }
    EXPECT_EQ(sets[7].mFeatures, "WithGhost, WithFader, WithDiscretization");
    EXPECT_EQ(sets[39].mType, "magnetichiddenandvaryingfeedback");
    EXPECT_EQ(sets[42].mFeatures, "WithQuillonModulation, WithFader");
    // The library's factory composes the 43 sets less the instrument's three.
    EXPECT_EQ(SliderTest::ComposedFeatureSetNames().size(), LibraryRows(true).size());
}

TEST_F(Factory, TheElementPicksTheTypeAndTheNameIsRecorded)
{
    // A constant can stand for a whole attribute value, as KIND and BAR do, or for a part of one:
    // PARTer becomes "fad" + "er", so "fader".
    context.mStringConstants["KIND"] = "fader";
    context.mStringConstants["PART"] = "fad";
    context.mStringConstants["BAR"] = "softbar";
    // The context keeps a node of this document, so the document must stay in scope until the last
    // slider of the test is made.
    auto style = std::make_unique<Xml>(R"(<styles><style name="barfader" type="fader" view="softbar"/></styles>)");
    context.mPredefinedStyles["barfader"] = style->Root->first_node();
    // The type is what the finished slider reports and recorded is the complete set of names
    // expected in the context. The two differ for the plain slider, whose type reads as empty even
    // if the element says "slider".
    struct Case
    {
        const char* xml;
        const char* kind;
        const char* type;
        std::set<std::string> recorded;
        bool instrument = false;
    };
    // A missing or empty type records the bare view name, while an explicit "slider" records
    // slider_softknob, although all three make the plain slider. A tag that names a view wins over
    // the view attribute: softbar with view="softknob" stays a softbar. The element's own view and
    // type win over those of its predefined style. The instrument's factory adds
    // custom_slider_features even for a library type such as ghost.
    for (const Case& c : std::vector<Case>{
             {R"(<softknob param="1"/>)", "softknob", "", {"ISlider", "softknob"}},
             {R"(<softknob type="" param="1"/>)", "softknob", "", {"ISlider", "softknob"}},
             {R"(<softknob type="slider" param="1"/>)", "softknob", "", {"ISlider", "slider_softknob"}},
             {R"(<slider view="softbar" type="fader" fader-size="8" param="1"/>)",
              "softbar",
              "fader",
              {"ISlider", "fader_softbar"}},
             {R"(<softbar view="softknob" type="fader" fader-size="8" param="1"/>)",
              "softbar",
              "fader",
              {"ISlider", "fader_softbar"}},
             {R"(<textslider type="slider" param="1"/>)", "textslider", "", {"ISlider", "slider_textslider"}},
             {R"(<slider view="BAR" type="KIND" fader-size="8" param="1"/>)",
              "softbar",
              "fader",
              {"ISlider", "fader_softbar"}},
             {R"(<slider type="PARTer" fader-size="8" param="1"/>)", "slider", "fader", {"ISlider", "fader_slider"}},
             {R"(<slider predefined-style="barfader" fader-size="8" param="1"/>)",
              "softbar",
              "fader",
              {"ISlider", "fader_softbar"}},
             {R"(<slider predefined-style="barfader" view="softknob" type="ghost" param="1"/>)",
              "softknob",
              "ghost",
              {"ISlider", "ghost_softknob"}},
             {R"(<softknob type="ghost" param="1"/>)",
              "softknob",
              "ghost",
              {"ISlider", "ghost_softknob", "custom_slider_features"},
              true},
         })
    {
        // The whole set is compared below, so names left from the previous case would make this
        // one fail.
        context.mUsedComponents.clear();
        context.mRecordUsedComponents = true;
        std::unique_ptr<ISlider> slider = Make(c.xml, c.instrument);
        EXPECT_EQ(slider->GetAttributeDefinitions().mKindName, c.kind) << c.xml;
        EXPECT_EQ(slider->GetAttribute("type").ToString(), c.type) << c.xml;
        EXPECT_EQ(context.mUsedComponents, c.recorded) << c.xml;
    }
    context.mUsedComponents.clear();
    // With recording off, the same kind of creation has to leave the set empty.
    context.mRecordUsedComponents = false;
    Make(R"(<softknob type="ghost" param="1"/>)");
    EXPECT_TRUE(context.mUsedComponents.empty()) << "the switch is off";
}

TEST_F(Factory, BothFactoriesMakeTheSameLibraryTypes)
{
    for (const SliderTest::SliderFeatureSetRow& row : LibraryRows(true))
        for (std::string_view view : JVL::GetSliderViewNames())
        {
            const std::string xml = ElementFor(view, row, 1);
            const auto fromLibrary = Make(xml);
            const auto fromInstrument = Make(xml, true);
            // typeid gives the dynamic type only when it is applied to the polymorphic object.
            // Applied to the two pointers it would compare their static type and pass for any pair
            // of sliders.
            const auto& libraryType = *fromLibrary;
            const auto& instrumentType = *fromInstrument;
            EXPECT_EQ(typeid(libraryType), typeid(instrumentType)) << xml;
        }
}

// ---- Schemas ----------------------------------------------------------------------------------------------

TEST_F(Factory, EverySchemaIsItsViewsThenTypeThenItsFeatures)
{
    // Per view, the entries its composed types start from; per type, what the type and features add.
    std::map<std::string_view, std::vector<std::string>> viewLines;
    // The plain set has no features, so its schema holds the view's own entries plus "type". These
    // lines are checked against a file per view and kept as the base that the second half
    // subtracts.
    for (std::string_view view : JVL::GetSliderViewNames())
    {
        auto plain = Make(ElementFor(view, Row(""), 1));
        std::vector<std::string> lines = SliderTest::Describe(plain->GetAttributeDefinitions());
        // The default of "type" differs from set to set, so its line is left out of the base and
        // appears under each type in the catalogue text. The space in the prefix keeps attributes
        // whose names merely begin with "type".
        std::erase_if(lines, [](const std::string& line) { return line.rfind("type ", 0) == 0; });
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        EXPECT_TRUE(MatchesTextGolden(text, "schemas/" + std::string(view) + ".txt"));
        viewLines[view] = lines;
    }
    // Gathers one block for each pairing of set and view, 43 x 9 = 387 in all. Rows and views are
    // walked in a fixed order, because the text is compared as a whole.
    std::string catalogue;
    // The library's sets, then the instrument's (through its factory).
    std::vector<SliderTest::SliderFeatureSetRow> rows = LibraryRows(true);
    for (const SliderTest::SliderFeatureSetRow& row : InstrumentRows())
        rows.push_back(row);
    ASSERT_EQ(rows.size(), 43u);
    for (const SliderTest::SliderFeatureSetRow& row : rows)
        for (std::string_view view : JVL::GetSliderViewNames())
        {
            // Instrument sets have to go through the instrument's factory, as the library's
            // refuses them.
            const std::string xml = ElementFor(view, row, 1);
            auto slider = Make(xml, row.mInstrumentOnly);
            const JVL::AttributeDefinitions& schema = slider->GetAttributeDefinitions();
            // Compares addresses, not contents: a second slider of the same type must refer to the
            // very same definitions object. The second slider is a temporary that lives until the
            // end of this statement.
            EXPECT_EQ(&schema, &Make(xml, row.mInstrumentOnly)->GetAttributeDefinitions())
                << "one schema per type: " << xml;
            EXPECT_EQ(schema.mKindName, view);
            const JVL::AttributeDefinition& type = schema.mDefinitions.at("type");
            EXPECT_EQ(type.mDefault.ToString(), row.mType) << xml;
            EXPECT_EQ(type.mFlags, JVL::SliderComposition::kTypeAttributeFlags) << xml;
            catalogue += "[" + TitleFor(view, row) + "] " + schema.mKindName + "\n";
            // Whole lines are compared, so an entry of the view that a feature changes, say by
            // another default, is listed again as an addition. The loop after it looks up the name
            // before the first space only, so a changed entry passes there and a missing one
            // fails.
            const std::vector<std::string>& base = viewLines[view];
            for (const std::string& line : SliderTest::Describe(schema))
                if (std::find(base.begin(), base.end(), line) == base.end())
                    catalogue += line + "\n";
            // Nothing of the view's is lost.
            for (const std::string& line : base)
                EXPECT_TRUE(schema.mDefinitions.count(line.substr(0, line.find(' '))) != 0) << line << " in " << xml;
        }
    EXPECT_TRUE(MatchesTextGolden(catalogue, "schemas/catalogue.txt"));
}

TEST_F(Factory, BoundDeclarationsOfTheConstrainerAndTheCustomReset)
{
    // Two sliders of one type share their schema but not their values: the default is 0.5 for
    // both, and after one is set to 0.25 the other still reads 0.5.
    auto reset = Make(R"(<softknob type="customreset" param="1"/>)");
    auto other = Make(R"(<softknob type="customreset" param="1"/>)");
    EXPECT_EQ(reset->GetAttributeDefinitions().mDefinitions.at("custom-reset-value").mDefault.ToDouble(), 0.5);
    Attributes::Set(*reset, "custom-reset-value", JVL::AttributeValue(0.25));
    EXPECT_EQ(Attributes::Get(*reset, "custom-reset-value").ToDouble(), 0.25);
    EXPECT_EQ(Attributes::Get(*other, "custom-reset-value").ToDouble(), 0.5) << "each slider its own";
    // The type is fixed at creation. Setting it changes nothing that can be read back.
    Attributes::Set(*reset, "type", JVL::AttributeValue(std::string("ghost")));
    EXPECT_EQ(Attributes::Get(*reset, "type").ToString(), "customreset");

    // The type needs at least one bound constrain parameter to be created, so the upper one is
    // given and the lower one is left out.
    auto constrained =
        Make(R"(<slider type="constrained" param="1" constrain-upper-margin="0.1"><multiple_params param="904" )"
             R"(title="constrain-upper"/></slider>)");
    // The schema lists the lower margin with its default of 0 although this element neither sets
    // it nor binds a lower parameter.
    const JVL::AttributeDefinitions& schema = constrained->GetAttributeDefinitions();
    EXPECT_EQ(schema.mDefinitions.count("constrain-upper"), 0u) << "titles are not attributes";
    EXPECT_EQ(schema.mDefinitions.at("constrain-lower-margin").mDefault.ToDouble(), 0.0);
    // 1e39 is a valid double but lies beyond the largest float, about 3.4e38. The set must fail
    // with a message and keep the 0.1 from the XML.
    EXPECT_FALSE(AnyMessageOf([&] {
                     Attributes::Set(*constrained, "constrain-upper-margin", JVL::AttributeValue(1e39));
                 }).empty());
    EXPECT_NEAR(Attributes::Get(*constrained, "constrain-upper-margin").ToDouble(), 0.1, 1e-6)
        << "a refused value leaves the margin";
}

// ---- The middle rows' creation and chains -----------------------------------------------------------------

TEST_F(Factory, SetUpErrorsOfTheMiddleRows)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // The expected texts name no view, so one text serves for all four views tried. Setting both
    // switch flags is reported as a conflict even though no switch parameter is bound either. The
    // last case shows that titles are case-sensitive: "switch" does not satisfy the search for
    // "Switch".
    for (const Case c : {
             Case{R"(<softbar type="constrained" param="1"/>)",
                  "(slider) WithParamConstrainer requires at least a multiple-param with title \"constrain-upper\" or "
                  "\"constrain-lower\""},
             Case{R"(<softbar type="switch" param="1"/>)", "Can't find switch parameter for component slider"},
             Case{R"(<softbar type="switch" switch-on-min="1" switch-on-max="1" param="1"/>)",
                  "Can't have both switch-on-min & switch-on-max in Switch Slider slider"},
             Case{R"(<softbar type="switch" switch-img="nowhere.png" param="1"><multiple_params param="903" )"
                  R"(title="Switch"/></softbar>)",
                  "Can't find switch image nowhere.png for component slider"},
             Case{R"(<softbar type="mapped_sensitivity" min-sensitivity="0" param="1"/>)",
                  "(slider) WithMappedSensitivity: Invalid min sensitivity"},
             Case{R"(<softbar type="discretizedmappedsensitivity" max-sensitivity="-1" param="1"/>)",
                  "(slider) WithMappedSensitivity: Invalid max sensitivity"},
             Case{R"(<textslider type="switch" param="1"><multiple_params param="903" title="switch"/></textslider>)",
                  "Can't find switch parameter for component slider"},
         })
        for (std::string_view view : {"slider", "softknob", "imagetextslider", "curveslopeslider"})
        {
            // Puts the view's name in place of the tag the case is written with. The tag runs from
            // just after the opening bracket to the first space, so "softbar" is 7 characters from
            // position 1.
            std::string xml = c.xml;
            const std::string tag = xml.substr(1, xml.find(' ') - 1);
            xml.replace(1, tag.size(), view);
            // Elements with children also have a closing tag, which must change too or the XML no
            // longer parses. The 3 counts the bracket and slash before the name and the bracket
            // behind it.
            if (xml.find("</" + tag + ">") != std::string::npos)
                xml.replace(xml.find("</" + tag + ">"), tag.size() + 3, "</" + std::string(view) + ">");
            // This view gets its image, inserted at the first space, which by now directly follows
            // the new tag name.
            if (view == "imagetextslider")
                xml.insert(xml.find(' '), R"( image="digits.png")");
            EXPECT_EQ(AnyMessageOf([&] { Make(xml); }), c.error) << xml;
        }
}

TEST_F(Factory, ConstrainedAndDiscretizedChainsOnEveryView)
{
    // With the upper margin of 0.1 this puts the upper bound at 0.6 - 0.1 = 0.5.
    generator.mParams[kUpper].mValue = 0.6f;
    for (std::string_view view : JVL::GetSliderViewNames())
    {
        SCOPED_TRACE(view);
        std::string extra = view == "imageslider"       ? R"( image="strip_4.png")"
                            : view == "imagetextslider" ? R"( image="digits.png")"
                            : view == "softimageknob"   ? R"( center-image="centre.png")"
                                                        : "";
        const std::string close = "</" + std::string(view) + ">";
        auto constrained = Make("<" + std::string(view) + extra +
                                R"( type="constrained" param="1" constrain-upper-margin="0.1" )"
                                R"(constrain-lower-margin="0"><multiple_params param="904" title="constrain-upper"/>)"
                                R"(<multiple_params param="5" title="constrain-lower"/>)" +
                                close);
        // The curve slope shows its parameters reversed, and so do its bounds.
        const bool reversed = view == "curveslopeslider";
        // From 0.3 a move of 0.5 asks for 0.8, which the upper bound cuts to 0.5. In the reversed
        // view the lower parameter at 0 is seen as 1, so the lower bound lifts the result to 1.
        // The same move for the upper parameter's own id is not constrained and gives 0.8.
        generator.HostSets(5, 0.0f);
        ComputedValueExpect(constrained->ComputeNewValue(0.3f, 0.5f, 1), reversed ? 1.0f : 0.5f, false);
        ComputedValueExpect(constrained->ComputeNewValue(0.3f, 0.5f, kUpper), 0.8f, false);
        // Both variants see a lower bound of 0.55, as 1 - 0.45 is 0.55. It now lies above the
        // upper bound, and the expected 0.55 shows that the lower bound wins when the two cross.
        generator.HostSets(5, reversed ? 0.45f : 0.55f);
        ComputedValueExpect(constrained->ComputeNewValue(0.3f, 0.5f, 1), 0.55f, false);

        // Without a step count nothing is snapped: 0.3 + 0.11 gives 0.41 and the result is not
        // pinned.
        auto discretized = Make("<" + std::string(view) + extra + R"( type="discretized" param="1"/>)");
        ComputedValueExpect(discretized->ComputeNewValue(0.3f, 0.0f, 1), 0.3f, false);
        ComputedValueExpect(discretized->ComputeNewValue(0.3f, 0.11f, 1), 0.41f, false);
        // Five steps are the positions 0, 0.25, 0.5, 0.75 and 1. The sum 0.41 lies nearer to 0.5
        // than to 0.25, so it snaps there and is pinned.
        auto stepped = Make("<" + std::string(view) + extra + R"( type="discretized" steps="5" param="1"/>)");
        ComputedValueExpect(stepped->ComputeNewValue(0.3f, 0.11f, 1), 0.5f, true);
    }
}

TEST_F(Factory, AMainParameterThatNamesNothingKeepsTheFirstPlaceUnbound)
{
    // The flag beside a row says which factory has to make it.
    std::vector<std::pair<SliderTest::SliderFeatureSetRow, bool>> rows;
    for (const SliderTest::SliderFeatureSetRow& row : LibraryRows(true))
        rows.emplace_back(row, false);
    for (const SliderTest::SliderFeatureSetRow& row : InstrumentRows())
        rows.emplace_back(row, true);
    for (const auto& [row, instrument] : rows)
        for (std::string_view view : JVL::GetSliderViewNames())
        {
            std::string xml = ElementFor(view, row, 1);
            // The closing quote is part of the search, so ids that merely start with 1 do not
            // match. The replacement below swaps exactly these 9 characters.
            const std::size_t param = xml.find(R"(param="1")");
            ASSERT_NE(param, std::string::npos);
            // The count is taken from a slider whose main parameter does exist, as the number of
            // places the unbound one must keep.
            const std::size_t bound = Make(xml, instrument)->GetParamCount();
            xml.replace(param, 9, R"(param="nowhere")");
            SCOPED_TRACE(xml);
            // Declared outside the macro, whose statement has a scope of its own; the slider is
            // still needed after it.
            std::unique_ptr<ISlider> made;
            ASSERT_NO_THROW(made = Make(xml, instrument));
            // The first multiple parameter does not become the main one.
            EXPECT_EQ(made->GetParamCount(), bound);
            // Index 0 stays reserved for the main parameter. If the places moved up, a secondary
            // parameter would be driven by the main gesture.
            EXPECT_EQ(made->GetParamIdFromIdx(0), ISlider::kNoParam);

            // Gestures, paint and tooltips on a slider without its main parameter.
            if (!mWindow)
                ShowSlider(std::move(made), 40, 40, 150);
            else
            {
                // The window is reused for later sliders. The old slider is destroyed first, which
                // also takes it out of the window, since a juce::Component removes itself from its
                // parent.
                mSlider.reset();
                made->setBounds(20, 20, 40, 40);
                made->UpdateAfterChildrenLoading();
                // Adding by reference leaves the ownership here, so the slider has to be moved
                // into mSlider afterwards, where the gesture helpers and the checks below find it.
                mWindow->addAndMakeVisible(*made);
                mSlider = std::move(made);
            }
            // Nothing is asserted about the outcome of the gestures, only that none of them throws
            // when there is no main parameter behind index 0.
            EXPECT_NO_THROW({
                Send({20, 20}, {});
                Drag({20, 20}, {20, 5});
                DoubleClick({20, 20});
                Wheel({20, 20}, 0.5f);
                std::vector<UI::ParamTooltipInfo> tooltip;
                mSlider->CollectParamNames(tooltip);
                juce::Image picture(juce::Image::ARGB, 40, 40, true);
                juce::Graphics g(picture);
                mSlider->paintEntireComponent(g, false);
            });
        }
}
