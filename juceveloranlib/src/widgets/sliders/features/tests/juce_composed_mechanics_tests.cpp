// What every composed slider of these features shares: schemas made from the
// features once per type (compared with committed lists), attributes by name
// with their errors, and creations that fail half way leaving nothing behind.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParamTooltipManager.h"
#include "juceveloranlib/src/widgets/sliders/ComposedAttributes.h"
#include "juceveloranlib/src/widgets/sliders/CurveSlopeSlider.h"
#include "juceveloranlib/src/widgets/sliders/ImageSlider.h"
#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/WithDiscretization.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureAttributeCheck.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFader.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFaderRandom.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFeedback.h"
#include "juceveloranlib/src/widgets/sliders/features/WithGhost.h"
#include "juceveloranlib/src/widgets/sliders/features/WithHighlightedRegion.h"
#include "juceveloranlib/src/widgets/sliders/features/WithMagnetism.h"
#include "juceveloranlib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "juceveloranlib/src/widgets/sliders/features/WithSecondaryParam.h"
#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"
#include "juceveloranlib/src/widgets/sliders/tests/SchemaLines.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>

using namespace SliderTest;
using namespace FeatureTest;
namespace Sets = JVL::FeatureSets;
namespace Attributes = JVL::ComposedAttributes;

namespace
{
using Fader = JVL::SliderComposer<ISlider, Sets::Fader, JVL::WithFader>;
using FaderBar = JVL::SliderComposer<JVL::SoftBar, Sets::Fader, JVL::WithFader>;
using Double = JVL::SliderComposer<ISlider, Sets::Double, JVL::WithSecondaryParam>;
using Ghost = JVL::SliderComposer<ISlider, Sets::Ghost, JVL::WithGhost>;
using GhostFader =
    JVL::SliderComposer<ISlider, Sets::GhostFader, JVL::WithGhost, JVL::WithFader, JVL::WithDiscretization>;
using Feedback = JVL::SliderComposer<ISlider, Sets::Feedback, JVL::WithFeedback>;
using FaderFeedbackBar = JVL::SliderComposer<JVL::SoftBar, Sets::FaderFeedback, JVL::WithFeedback, JVL::WithFader>;

std::set<std::string> NamesOf(const JVL::AttributeDefinitions& schema)
{
    std::set<std::string> names;
    for (const auto& [name, definition] : schema.mDefinitions)
        names.insert(name);
    return names;
}

// The committed list of a schema; VELORAN_UPDATE_GOLDEN=1 writes it.
testing::AssertionResult MatchesSchemaGolden(const JVL::AttributeDefinitions& schema, const std::string& name)
{
    // Turns the schema into text lines, which makes the committed list readable and lets a
    // mismatch be shown line by line.
    const std::vector<std::string> lines = SliderTest::Describe(schema);
    const std::string path = std::string(TEST_DATA_DIR) + "/schemas/" + name + ".txt";
    const char* update = std::getenv("VELORAN_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
    {
        // The block closes the stream before the file is opened again below. An update run
        // therefore compares against what really reached the disk, and a path that can't be
        // written still fails.
        std::ofstream out(path, std::ios::trunc);
        for (const std::string& line : lines)
            out << line << "\n";
    }
    std::ifstream in(path);
    // A missing list is a failure and is not created on the fly, so a new schema has to be
    // recorded on purpose.
    if (!in)
        return testing::AssertionFailure() << "no schema list " << path;
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        expected.push_back(line);
    // The order of the lines counts here, but the report below names only lines found on one side.
    // Two lists that differ just in order or in repeated lines fail with nothing listed after the
    // colon.
    if (expected == lines)
        return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << name << " differs from " << path << ":";
    // Plus marks a line the schema has and the list lacks; minus, further down, marks the
    // opposite.
    for (const std::string& line : lines)
        if (std::find(expected.begin(), expected.end(), line) == expected.end())
            failure << "\n  + " << line;
    for (const std::string& line : expected)
        if (std::find(lines.begin(), lines.end(), line) == lines.end())
            failure << "\n  - " << line;
    return failure;
}

// Builds two sliders of one type and checks that both hand out the same schema object. The
// returned reference is used after both sliders are gone, so callers depend on the schema
// belonging to the type and not to an instance.
template <class Composed>
const JVL::AttributeDefinitions& SchemaOf(FeatureFixture& fixture, const std::string& xml)
{
    auto slider = fixture.FromXml<Composed>(xml);
    const JVL::AttributeDefinitions& schema = slider->GetAttributeDefinitions();
    // The first slider is still alive here, so equal addresses can't come from memory that was
    // freed and used again.
    auto other = fixture.FromXml<Composed>(xml);
    EXPECT_EQ(&schema, &other->GetAttributeDefinitions()) << "one schema per type, shared";
    return schema;
}

// The snippets carry what creation insists on: a fader throws without a size or an image, and the
// double slider throws without a parameter titled "secondary".
const char* const kFaderXml = R"(<slider param="1" fader-size="8"/>)";
const char* const kDoubleXml = R"(<slider param="1"><multiple_params param="7" title="secondary"/></slider>)";
const char* const kFeedbackXml = R"(<slider param="1"><multiple_params param="3" title="feedback"/></slider>)";

// Written out by hand instead of being taken from WithFader, so that a name added to or lost from
// the feature makes the comparison fail.
const std::set<std::string> kFaderNames = {"fader-image",
                                           "fader-image-disabled",
                                           "fader-size",
                                           "fader-moustache-box-external-size",
                                           "fader-shape",
                                           "fader-hover-size-ratio",
                                           "fader-color",
                                           "fader-border-color",
                                           "fader-glow",
                                           "fader-glow-size",
                                           "fader-inner-shadow-radius",
                                           "fader-border-thickness",
                                           "fader-corners-size",
                                           "jump-to-mouse",
                                           "fader-with-text",
                                           "enable-hit-test"};
// Also the base of the names expected from the modulation display, which inherits the feedback
// feature.
const std::set<std::string> kFeedbackNames = {
    "feedback-hide-main-param", "feedback-color",          "feedback-reverse",   "feedback-display-span",
    "feedback-history-size",    "feedback-smooth-window",  "feedback-data-type", "feedback-data-offset",
    "feedback-data-size",       "feedback-over-modulation"};
} // namespace

// Checks each composed schema as a union: the names of the bare view, "type", and the names its
// features add. The set comparison finds missing and surplus names; the committed lists then cover
// the described content.
TEST_F(FeatureFixture, SchemasAreTheViewsPlusTypePlusTheFeatures)
{
    auto plain = FromXml<Fader>(kFaderXml);
    // The qualified call bypasses the composed override and returns the schema of the view alone,
    // which is the common part of all the cases below.
    const std::set<std::string> view = NamesOf(plain->ISlider::GetAttributeDefinitions());
    struct Case
    {
        std::string name;
        const JVL::AttributeDefinitions* schema;
        std::string type;
        std::set<std::string> added;
    };
    // The first set is taken by value, so the shared constants are not changed when names are
    // merged into it.
    const auto with = [](std::set<std::string> a, const std::set<std::string>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    // The table keeps pointers to schemas whose sliders are already destroyed, which works because
    // each schema is shared by its type. The ghostfader row shows several features adding up: 16
    // fader names, "ghost-color" and "steps" make 18 on top of the view and "type".
    const std::vector<Case> cases = {
        {"slider_fader", &SchemaOf<Fader>(*this, kFaderXml), "fader", kFaderNames},
        {"slider_double",
         &SchemaOf<Double>(*this, kDoubleXml),
         "double",
         {"show-both-params", "secondary-color", "hide-secondary-tooltip"}},
        {"slider_ghost", &SchemaOf<Ghost>(*this, R"(<slider param="1"/>)"), "ghost", {"ghost-color"}},
        {"slider_ghostfader", &SchemaOf<GhostFader>(*this, kFaderXml), "ghostfader",
         with(with(kFaderNames, {"ghost-color"}), {"steps"})},
        {"slider_feedback", &SchemaOf<Feedback>(*this, kFeedbackXml), "feedback", kFeedbackNames},
    };
    for (const Case& c : cases)
    {
        std::set<std::string> expected = with(view, c.added);
        expected.insert("type");
        EXPECT_EQ(NamesOf(*c.schema), expected) << c.name;
        // The type name is held as the default of the "type" attribute, so it can be read from the
        // schema without a slider.
        const JVL::AttributeDefinition& type = c.schema->mDefinitions.at("type");
        EXPECT_EQ(type.mDefault.ToString(), c.type) << c.name;
        EXPECT_EQ(type.mFlags, JVL::SliderComposition::kTypeAttributeFlags) << c.name;
        EXPECT_TRUE(MatchesSchemaGolden(*c.schema, c.name));
    }
    // The soft bar's own schema is the start of its composed types.
    const JVL::AttributeDefinitions& bar = SchemaOf<FaderFeedbackBar>(
        *this, R"(<softbar param="1" fader-size="8"><multiple_params param="3" title="feedback"/></softbar>)");
    EXPECT_TRUE(MatchesSchemaGolden(bar, "softbar_faderfeedback"));
    EXPECT_TRUE(
        MatchesSchemaGolden(SchemaOf<FaderBar>(*this, R"(<softbar param="1" fader-size="8"/>)"), "softbar_fader"));
    // The same view with another set of features must get a schema of its own; sharing one would
    // mix the attributes of both types.
    EXPECT_NE(&bar, &SchemaOf<FaderBar>(*this, R"(<softbar param="1" fader-size="8"/>)"));
}

// Follows attributes through reading, writing, a refused name and copying, all on one fader
// slider.
TEST_F(FeatureFixture, AttributesByNameAndTheirErrors)
{
    auto slider = FromXml<Fader>(R"(<slider param="1" fader-size="8" fader-color="FF102030"/>)");
    EXPECT_EQ(Attributes::Get(*slider, "fader-size").ToDouble(), 8.0);
    EXPECT_EQ(Attributes::Get(*slider, "type").ToString(), "fader");
    Attributes::Set(*slider, "fader-color", JVL::AttributeValue(juce::Colour(0xFFE8C547u)));
    EXPECT_EQ(slider->mColour.getARGB(), 0xFFE8C547u);
    // Writing the type raises no error, it just has no effect; the read that follows proves it.
    Attributes::Set(*slider, "type", JVL::AttributeValue(std::string("ghost")));
    EXPECT_EQ(Attributes::Get(*slider, "type").ToString(), "fader") << "the type is read only";
    struct Case
    {
        const char* name;
    };
    // Four ways to miss: a wrong ending, a wrong capital, an empty name, and a name that belongs
    // to a feature this slider lacks. Names have to match exactly, case included.
    for (const Case c : {Case{"fader-sizes"}, Case{"Fader-size"}, Case{""}, Case{"ghost-color"}})
    {
        EXPECT_EQ(AnyMessageOf([&] { Attributes::Get(*slider, c.name); }),
                  std::string("Component: slider, attribute ") + c.name + ": not declared by slider of type 'fader'")
            << c.name;
        // Set has to fail with the same message as Get, before any value is stored.
        EXPECT_EQ(AnyMessageOf([&] { Attributes::Set(*slider, c.name, JVL::AttributeValue(1)); }),
                  std::string("Component: slider, attribute ") + c.name + ": not declared by slider of type 'fader'")
            << c.name;
    }
    // A duplicate takes the features' values, never the type.
    auto copy = FromXml<Fader>(R"(<slider param="1" fader-size="3"/>)");
    // The copy starts with a size of 3 from its own XML and has to end with 8. The colour was
    // changed through Set after creation, so the copy must follow the current value and not the
    // one in the source's XML.
    copy->CopyAttributesFrom(*slider);
    EXPECT_EQ(copy->mSize, 8.0f);
    EXPECT_EQ(copy->mColour.getARGB(), 0xFFE8C547u);
}

// Creation can throw after some features are already set up. The count of the tooltip registry
// shows whether anything of the half-built slider stayed behind.
TEST_F(FeatureFixture, AFailedCreationLeavesNothingRegistered)
{
    UI::ParamTooltipManager tooltips;
    // Sliders made from this context from now on register with the local manager, which makes its
    // count a direct measure of what was left over.
    context.mTooltipManager = &tooltips;
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // The feedback feature is set up before the fader fails; the secondary check fails first.
    for (const Case c : {
             Case{R"(<softbar param="1"><multiple_params param="3" title="feedback"/></softbar>)",
                  "Fader slider needs a fader-image or a fader-size"},
             Case{R"(<softbar param="1" fader-size="4" feedback-data-type="word"/>)",
                  "slider: feedback-data-type unknown: word"},
         })
    {
        EXPECT_EQ(AnyMessageOf([&] { FromXml<FaderFeedbackBar>(c.xml); }), c.error) << c.xml;
        EXPECT_EQ(tooltips.GetCount(), 0u) << c.xml;
    }
    // The space at the end belongs to the message, as the feature writes it; the comparison is
    // exact.
    EXPECT_EQ(AnyMessageOf([&] { FromXml<Double>(R"(<slider param="1"/>)"); }),
              "(slider) WithSecondaryParam requires a multiple-param with title \"secondary\" ");
    EXPECT_EQ(tooltips.GetCount(), 0u);
    {
        // The counter-check: a creation that succeeds does register. Without it, the zero counts
        // above would also hold for a registry that is never used.
        auto built = FromXml<FaderFeedbackBar>(R"(<softbar param="1" fader-size="4"/>)");
        EXPECT_TRUE(tooltips.IsRegistered(built.get()));
    }
    EXPECT_EQ(tooltips.GetCount(), 0u) << "a destroyed slider leaves the tooltip registry";
    // The context belongs to the fixture and outlives the local manager, so the pointer must not
    // stay behind.
    context.mTooltipManager = nullptr;
}

namespace
{
// Features that answer what a test tells them.
struct Answering : JVL::SliderFeature
{
    // Both fields start at their sentinel, so a feature answers only once a test has given it a
    // value.
    float mSensitivity = ISlider::kNoSensitivity;
    float mValue = ISlider::kNoValue;
};
// Two separate types are needed because the composed slider contains each feature by its type.
// Each brings its own copy of the Answering fields, which the test reaches by qualifying the name.
struct FirstAnswer : Answering
{
    static constexpr std::uint32_t kHooks = JVL::kHookGetDragSensitivity | JVL::kHookComputeNewValue;
    float GetDragSensitivity(const juce::MouseEvent&, std::uint32_t) { return mSensitivity; }
    JVL::ComputedValue ComputeNewValue(float, float, std::uint32_t) { return {mValue, false}; }
};
struct SecondAnswer : Answering
{
    static constexpr std::uint32_t kHooks = JVL::kHookGetDragSensitivity | JVL::kHookComputeNewValue;
    float GetDragSensitivity(const juce::MouseEvent&, std::uint32_t) { return mSensitivity; }
    JVL::ComputedValue ComputeNewValue(float, float, std::uint32_t) { return {mValue, true}; }
};
// A set made for a test needs nothing beyond kName.
struct AnswerSet
{
    static constexpr std::string_view kName = "answers";
};
using Answers = JVL::SliderComposer<ISlider, AnswerSet, FirstAnswer, SecondAnswer>;
} // namespace

// Gives two features the same pair of answers for sensitivity and value, and checks whose answer
// the composed slider takes. With NaN first and 0.02 second the result is 0.02; with 0.01 first,
// the second answer is not used.
TEST_F(FeatureFixture, NotANumberIsNoOpinion)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float first;
        float second;
        float sensitivity;
        float value;
    };
    // The first answer that is neither the sentinel nor NaN wins; none: the slider's own.
    for (const Case c : {
             Case{ISlider::kNoSensitivity, ISlider::kNoSensitivity, ISlider::kNoSensitivity, 0.5f},
             Case{0.01f, 0.02f, 0.01f, 0.01f},
             Case{nan, 0.02f, 0.02f, 0.02f},
             Case{nan, nan, ISlider::kNoSensitivity, 0.5f},
             Case{ISlider::kNoSensitivity, nan, ISlider::kNoSensitivity, 0.5f},
         })
    {
        auto slider = FromXml<Answers>(R"(<slider param="1"/>)");
        slider->FirstAnswer::mSensitivity = c.first;
        slider->SecondAnswer::mSensitivity = c.second;
        // A row lists one answer for both hooks, but each hook has its own sentinel, so "no
        // opinion" is translated here. A NaN compares unequal to the sentinel and is passed on as
        // NaN.
        slider->FirstAnswer::mValue = c.first == ISlider::kNoSensitivity ? ISlider::kNoValue : c.first;
        slider->SecondAnswer::mValue = c.second == ISlider::kNoSensitivity ? ISlider::kNoValue : c.second;
        EXPECT_EQ(slider->GetDragSensitivity(EventOn(*slider, {}), 1), c.sensitivity) << c.first << " " << c.second;
        // When nobody answers, the expected 0.5 is the slider's plain sum of value 0.4 and delta
        // 0.1.
        EXPECT_EQ(slider->ComputeNewValue(0.4f, 0.1f, 1).mValue, c.value) << c.first << " " << c.second;
    }
}

namespace
{
struct RandomFaderSet
{
    static constexpr std::string_view kName = "randomfader";
};
using RandomFader = JVL::SliderComposer<ISlider, RandomFaderSet, JVL::WithFaderRandom>;
using CurveFader = JVL::SliderComposer<JVL::CurveSlopeSlider, Sets::Fader, JVL::WithFader>;
using ImageTextFader = JVL::SliderComposer<JVL::ImageTextSlider, Sets::Fader, JVL::WithFader>;
} // namespace

// Looks at the report from two sides: the log written while the slider is created, and the list
// returned by a direct call on the same XML. A name counts as known when it is in the schema or
// among the attributes that the features read without declaring.
TEST_F(FeatureFixture, FeatureAttributesNoFeatureKnowsAreReportedAtCreation)
{
    struct Case
    {
        const char* attributes;
        Strings reported;
    };
    for (const Case& c : {
             Case{R"(fader-size="8")", {}},
             // Read by the fader though not in its schema.
             Case{R"(fader-size="8" fader-shadow-x="2" fader-with-static-text="0")", {}},
             // A misspelt fader attribute, and a modulation attribute on a slider without modulation.
             Case{R"(fader-size="8" fader-colour="FF000000")", {"fader-colour"}},
             Case{R"(fader-size="8" mod-color="FF000000" show-empty-amount="1")", {"mod-color", "show-empty-amount"}},
             // Attributes of the component and the slider are not the features' to judge.
             Case{R"(fader-size="8" bg-color="FF000000" x="3" reverse="1" unknown="1")", {}},
         })
    {
        // Has to exist before the slider is made, since the report is logged during creation.
        logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui debug\n");
        auto slider = FromXml<Fader>(std::string(R"(<slider param="1" )") + c.attributes + "/>");
        // This loop only proves that the expected names were logged; for rows that expect none it
        // does nothing. Surplus names are caught by the exact comparison of the returned list
        // below.
        for (const std::string& name : c.reported)
            EXPECT_NE(
                log.Text().find("Component: slider, attribute " + name + ": not declared by slider of type 'fader'"),
                std::string::npos)
                << c.attributes << "\n"
                << log.Text();
        // Uses the XML stored last by the fixture, so it has to follow the creation it belongs to,
        // with no other FromXml in between.
        const Strings found = JVL::FeatureAttributeCheck::ReportUndeclared(
            mXmls.back()->Root, "slider", slider->GetAttributeDefinitions(), Fader::ReadAttributes());
        EXPECT_EQ(found, c.reported) << c.attributes;
    }
    // A random fader reads the fader's attributes without declaring them.
    auto random =
        FromXml<RandomFader>(R"(<slider param="1" fader-size="8" fader-color="FF000000" rand-color="FF102030"/>)");
    // The empty result must come from ReadAttributes: as the next check shows, "fader-size" is not
    // in this slider's schema, so the schema alone would have it reported.
    EXPECT_EQ(JVL::FeatureAttributeCheck::ReportUndeclared(
                  mXmls.back()->Root, "slider", random->GetAttributeDefinitions(), RandomFader::ReadAttributes()),
              Strings{});
    EXPECT_EQ(random->GetAttributeDefinitions().mDefinitions.count("fader-size"), 0u);
    // The fader's one list of names: what its schema declares is the head of it, in order.
    JVL::AttributeDefinitions declared;
    // Starting from an empty schema leaves exactly the names that the fader itself declares.
    JVL::WithFader::AddAttributes(declared);
    Strings names;
    for (const auto& [name, definition] : declared.mDefinitions)
        names.emplace_back(name);
    // kDeclaredAttributeCount splits the list into the declared names and the rest. A new declared
    // attribute must go in the front part and raise the count, or this comparison fails.
    Strings head(JVL::WithFader::kAttributeNames.begin(),
                 JVL::WithFader::kAttributeNames.begin() + JVL::WithFader::kDeclaredAttributeCount);
    // Both sides are sorted, so the check is about which names form the front part, whatever order
    // the schema yields them in.
    std::sort(names.begin(), names.end());
    std::sort(head.begin(), head.end());
    EXPECT_EQ(names, head);
}

// The kind name ends up in error messages, so it has to be the element of the composed view, even
// when the schema it was built from carries the name of a base view.
TEST_F(FeatureFixture, ComposedSchemasAreNamedAfterTheViewsElement)
{
    JVL::AttributeDefinitions imageSchema;
    imageSchema.mKindName = "imageslider";
    JVL::AttributeDefinitions sliderSchema;
    sliderSchema.mKindName = "slider";
    // The starting schema says "imageslider", yet the result has to be named after the more
    // specific view. The plain slider below is the case where the name stays the same.
    EXPECT_EQ(ImageTextFader::BuildAttributes(imageSchema).mKindName, "imagetextslider");
    EXPECT_EQ(CurveFader::BuildAttributes(sliderSchema).mKindName, "curveslopeslider");
    EXPECT_EQ(Fader::BuildAttributes(sliderSchema).mKindName, "slider");
    EXPECT_EQ(FaderBar::BuildAttributes(sliderSchema).mKindName, "softbar");
    // Shows the name in use: the error for a misspelt attribute speaks of a curveslopeslider, not
    // of a slider.
    auto curve = FromXml<CurveFader>(R"(<curveslopeslider param="1" fader-size="8"/>)");
    EXPECT_EQ(AnyMessageOf([&] { Attributes::Get(*curve, "fader-sise"); }),
              "Component: slider, attribute fader-sise: not declared by curveslopeslider of type 'fader'");
}

namespace
{
struct ModulationSet
{
    static constexpr std::string_view kName = "modulation";
};
struct HighlightSet
{
    static constexpr std::string_view kName = "highlight";
};
struct MagneticSet
{
    static constexpr std::string_view kName = "magnetic";
};
struct ParameterSumSet
{
    static constexpr std::string_view kName = "parametersum";
};
struct MagneticModFaderSet
{
    static constexpr std::string_view kName = "magneticmodfader";
};
using ModulationBar = JVL::SliderComposer<JVL::SoftBar, ModulationSet, JVL::WithModulationDisplay>;
using HighlightBar = JVL::SliderComposer<JVL::SoftBar, HighlightSet, JVL::WithHighlightedRegion>;
using MagneticFaderSlider =
    JVL::SliderComposer<ISlider, MagneticModFaderSet, JVL::WithMagnetism, JVL::WithModulationDisplay, JVL::WithFader>;
using MagneticSlider = JVL::SliderComposer<ISlider, MagneticSet, JVL::WithMagnetism>;
using SumSlider = JVL::SliderComposer<ISlider, ParameterSumSet, JVL::WithParamSum>;
} // namespace

// Works in two stages: first the names the features add to a nearly empty schema, then the
// complete schemas of real sliders against the committed lists.
TEST_F(FeatureFixture, SchemasOfTheModulationHighlightMagnetismAndSumFeatures)
{
    // Only the kind name is filled in. Without the attributes of a view, the results below hold
    // just "type" and what the features declare.
    JVL::AttributeDefinitions view;
    view.mKindName = "slider";
    const auto names = [](const JVL::AttributeDefinitions& schema) { return NamesOf(schema); };
    // The modulation display declares the feedback's attributes first, then its own.
    const std::set<std::string> modulation = names(ModulationBar::BuildAttributes(view));
    std::set<std::string> expected = kFeedbackNames;
    // Ten feedback names, "type" and twelve names of its own make 23. The twelve match the array
    // in the feature's kAttributeNames.
    expected.insert({"type", "mod-color", "mod-inactive-color", "mod-no-amount-color", "mod-hover-color",
                     "mod-amount-click", "mod-base-click", "mod-reverse", "mod-range-multiplier", "mod-dead-zone",
                     "show-empty-amount", "use-dest-index-as-feedback-offset", "mod-assign-always-on"});
    EXPECT_EQ(modulation, expected);
    EXPECT_EQ(
        names(HighlightBar::BuildAttributes(view)),
        (std::set<std::string>{"type", "highlight-color", "highlight-edit-range", "highlight-display-extremities"}));
    // Magnetism, the random fader and the sum declare nothing.
    EXPECT_EQ(names(MagneticSlider::BuildAttributes(view)), std::set<std::string>{"type"});
    EXPECT_EQ(names(SumSlider::BuildAttributes(view)), std::set<std::string>{"type"});
    EXPECT_EQ(names(RandomFader::BuildAttributes(view)), std::set<std::string>{"type"});
    // The composed types' whole lists, views included.
    const std::string bar = R"(<softbar param="1"><multiple_params param="3" title="mod-amount"/></softbar>)";
    EXPECT_TRUE(MatchesSchemaGolden(SchemaOf<ModulationBar>(*this, bar), "softbar_modulation"));
    // The highlight bar's XML refers to parameter 9, so the parameter and its eight bytes of data
    // have to be in place before that slider is created.
    generator.mParams[9] = MakeParam("region", 0.0f, 0.0f, 0, 8);
    generator.mParams[9].mData.assign(8, 0);
    EXPECT_TRUE(MatchesSchemaGolden(
        SchemaOf<HighlightBar>(
            *this, R"(<softbar param="1"><multiple_params param="9" title="highlighted-region"/></softbar>)"),
        "softbar_highlight"));
    // Three features on one slider, so the XML carries a fader size, a zone and a "mod-amount"
    // parameter together.
    EXPECT_TRUE(MatchesSchemaGolden(
        SchemaOf<MagneticFaderSlider>(*this, R"(<slider param="1" fader-size="8"><zone from="0" to="1" val-from="0" )"
                                             R"(val-to="1"/><multiple_params param="3" title="mod-amount"/></slider>)"),
        "slider_magneticmodfader"));
    // The modulation's modifier masks read their text as the slider does.
    auto slider = FromXml<ModulationBar>(bar);
    const JVL::AttributeDefinition& click = slider->GetAttributeDefinitions().mDefinitions.at("mod-amount-click");
    // Stops the test here when there is no parser, instead of going on to call an empty one.
    ASSERT_TRUE(static_cast<bool>(click.mParser));
    // Two modifier words become one mask with two bits set: 0x22 is 0x20 and 0x02 combined.
    EXPECT_EQ(click.mParser("ctrl+right", "slider").ToInt(), 0x22);
    // An unknown word is an error and is not skipped, so a typing mistake in a mask can't quietly
    // turn into a different click.
    EXPECT_EQ(AnyMessageOf([&] { click.mParser("meta", "slider"); }), "unknown mouse modifier 'meta'");
}
