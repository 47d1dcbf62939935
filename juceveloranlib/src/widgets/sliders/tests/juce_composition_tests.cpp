// The composition of a slider view with features, proved with spy features
// that record every call: creation order, the hooks' order and short
// circuits, teardown, the schema and a creation that fails half way.

#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"
#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/WithMouseFeatures.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

#include <stdexcept>

using namespace SliderTest;
using JVL::ComputedValue;
using JVL::ISliderAttribute;
using JVL::SliderComposer;
using JVL::SliderFeature;
using JVL::SliderFeatureInit;

namespace
{
// Composes a slider from a recording view and two numbered spy features, then compares the exact
// sequence of calls with the expected one. The spies and the view append to one shared log, and
// each spy looks up its replies by its number in a shared table, so a test first sets the answers,
// then triggers one operation on the slider and reads the log. Both stores are static and outlive
// a test, which is why the fixture empties them on construction. Tests that look at one operation
// also clear the log after creation, since building a slider writes entries of its own.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// What each spy answers; reset by the fixture.
struct SpyAnswers
{
    bool mMouse = false;
    bool mWheel = false;
    // The defaults make a spy pass on each question: it takes no event, offers no sensitivity or
    // value, and accepts the hit. A test sets just the answers it is about.
    float mSensitivity = ISlider::kNoSensitivity;
    ComputedValue mNewValue;
    bool mHit = true;
    bool mThrowAtInit = false;
    std::uint32_t mRedirect = ISlider::kNoParam;
};
// Looking up a number that has no entry creates one with the defaults, so a spy can ask without
// the test having prepared it.
std::map<int, SpyAnswers>& Answers()
{
    static std::map<int, SpyAnswers> answers;
    return answers;
}

// What the last feature Init was given: the bound titles and two lookups.
struct SeenAtInit
{
    std::vector<std::string> mTitles;
    // Starts at -2 because a lookup that finds no title gives -1; a record that no Init has filled
    // can thus be told from a failed lookup.
    std::int32_t mIndexOfB = -2;
    std::int32_t mIndexOfC = -2;
};
SeenAtInit& Seen()
{
    static SeenAtInit seen;
    return seen;
}

// N is the spy's identity: it prefixes the log entries, selects the row of answers and names the
// attribute, so two spies in one set stay distinguishable.
template <int N>
class Spy : public SliderFeature
{
public:
    // One bit for each hook method below. A hook added to the spy needs its bit here too, to keep
    // the mask and the methods in step.
    static constexpr std::uint32_t kHooks =
        JVL::kHookAddAttributes | JVL::kHookInit | JVL::kHookUpdateViewFromModel | JVL::kHookPaint | JVL::kHookHitTest |
        JVL::kHookOnMouseAction | JVL::kHookOnMouseWheel | JVL::kHookGetDragSensitivity | JVL::kHookComputeNewValue |
        JVL::kHookCollectParamNames | JVL::kHookSetGhostValue;

    Spy() { Add("construct"); }
    ~Spy() { Add("destroy"); }
    // Static, as the schema belongs to the composed type and is filled without a feature instance.
    // It writes nothing to the log, so schema building does not appear in the expected sequences.
    static void AddAttributes(JVL::AttributeDefinitions& schema)
    {
        JVL::AttributesHolder::DeclareAttribute(schema, "spy-" + std::to_string(N), JVL::AttributeValue(N));
    }
    void Init(const SliderFeatureInit& init)
    {
        // Logged before the possible throw, so a refusing Init still shows as reached. The
        // parameter count shows that the parameters are bound by the time features are
        // initialised.
        Add("init " + init.mName + " " + std::to_string(GetSlider().GetParamCount()));
        // Each spy overwrites the record, so after creation it holds what the last one saw.
        Seen() = {init.mParams.mTitles, JVL::FeatureSupport::TitleIndex(init, "b"),
                  JVL::FeatureSupport::TitleIndex(init, "c")};
        if (Answers()[N].mThrowAtInit)
            throw Veloran::CException("spy refuses", "spy", 0);
    }
    void UpdateViewFromModel(std::uint32_t id) { Add("update " + std::to_string(id)); }
    void Paint(juce::Graphics&) { Add("paint"); }
    bool HitTest(int, int)
    {
        Add("hit");
        return Answers()[N].mHit;
    }
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent&, std::uint32_t& id)
    {
        Add("mouse " + std::to_string(phase));
        // The id is changed whatever the spy returns, so a spy can redirect an event to another
        // parameter and still let it pass down the chain.
        if (Answers()[N].mRedirect != ISlider::kNoParam)
            id = Answers()[N].mRedirect;
        return Answers()[N].mMouse;
    }
    bool OnMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&, std::uint32_t&)
    {
        Add("wheel");
        return Answers()[N].mWheel;
    }
    float GetDragSensitivity(const juce::MouseEvent&, std::uint32_t)
    {
        Add("sensitivity");
        return Answers()[N].mSensitivity;
    }
    ComputedValue ComputeNewValue(float, float, std::uint32_t)
    {
        Add("compute");
        return Answers()[N].mNewValue;
    }
    void CollectParamNames(std::vector<UI::ParamTooltipInfo>& list)
    {
        Add("collect");
        UI::ParamTooltipInfo info;
        // The same id for each spy, so a composed slider lists two entries for parameter 7 and the
        // highlighting test can see which one is marked.
        info.mParamId = 7;
        info.mName = "spy" + std::to_string(N);
        list.push_back(info);
    }
    // Four characters are kept to make short entries: 0.25 prints as "0.250000" and becomes
    // "0.25", and -1 becomes "-1.0".
    void SetGhostValue(std::uint32_t, float value) { Add("ghost " + std::to_string(value).substr(0, 4)); }

private:
    static void Add(const std::string& what) { Log().push_back(std::to_string(N) + " " + what); }
};

// A view that records its own part of every combined operation.
class SpyView : public ISlider
{
public:
    using ISlider::ISlider;
    ~SpyView() override { Log().push_back("view destroy"); }
    void InitFromAttributes(const XmlTools::Node*, UI::UIBuilderContext&) override { Log().push_back("view init"); }
    void UpdateViewFromModel(std::uint32_t id) override
    {
        Log().push_back("view update " + std::to_string(id));
        // The base still does its own update, so the spy view only adds a record.
        ISlider::UpdateViewFromModel(id);
    }
    void PaintBackground(juce::Graphics&) override { Log().push_back("view paint"); }
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent&, std::uint32_t&) override
    {
        Log().push_back("view mouse " + std::to_string(phase));
        // Leaves the event untaken, so the composed result is true only if a spy takes it.
        return false;
    }
    bool IsDragEnabled() override { return mDragEnabled; }
    bool hitTest(int, int) override
    {
        Log().push_back("view hit");
        // Accepts the point, so a refusal from the composed slider can come only from a spy.
        return true;
    }
    bool mDragEnabled = true;
};

// The name turns up as the value of the composed slider's "type" attribute.
struct SpySet
{
    static constexpr std::string_view kName = "spies";
};
using Spied = SliderComposer<SpyView, SpySet, Spy<1>, JVL::WithNoFeature, Spy<2>>;
using Plain = SliderComposer<ISlider, JVL::FeatureSets::NoFeature, JVL::WithNoFeature>;

struct Composition : SliderFixture
{
    Composition()
    {
        Log().clear();
        Answers().clear();
    }
    // Hides the fixture's factory-based Make and returns the composed type itself. Clearing the
    // log here leaves just the calls made after creation.
    std::unique_ptr<Spied> Make(const std::string& xml = R"(<slider param="1"/>)")
    {
        auto slider = FromXml<Spied>(xml);
        Log().clear();
        return slider;
    }
};
} // namespace

TEST_F(Composition, CreationRunsTheViewThenEachFeatureInTheSetsOrder)
{
    auto slider = FromXml<Spied>(R"(<slider param="1"/>)");
    // Both features are constructed before the view reads its attributes, and all three are
    // initialised before the first model update. A feature's constructor therefore cannot rely on
    // the view's attributes.
    EXPECT_EQ(Log(), (std::vector<std::string>{"1 construct", "2 construct", "view init", "1 init slider 1",
                                               "2 init slider 1", "view update 1", "1 update 1", "2 update 1"}));
    Log().clear();
    slider.reset();
    // Teardown runs backwards, with the view last, so a feature's destructor still has its view.
    EXPECT_EQ(Log(), (std::vector<std::string>{"2 destroy", "1 destroy", "view destroy"}));
}

TEST_F(Composition, AFailingInitLeavesNothingBuilt)
{
    Answers()[2].mThrowAtInit = true;
    EXPECT_EQ(AnyMessageOf([&] { FromXml<Spied>(R"(<slider param="1"/>)"); }), "spy refuses");
    // The entries up to the second init match a normal creation, but no update follows; the
    // teardown is the same as for a finished slider.
    EXPECT_EQ(Log(), (std::vector<std::string>{"1 construct", "2 construct", "view init", "1 init slider 1",
                                               "2 init slider 1", "2 destroy", "1 destroy", "view destroy"}));
    EXPECT_TRUE(generator.mLive.empty()) << "every controller went with the slider";
}

TEST_F(Composition, ABadAttributeFailsBeforeAnythingIsBuilt)
{
    // A mapping-max without its mapping-min is refused. The empty log shows that not even a
    // feature constructor ran.
    EXPECT_EQ(AnyMessageOf([&] { FromXml<Spied>(R"(<slider param="1" mapping-max="2"/>)"); }),
              "Attribute (mapping-min) required not defined");
    EXPECT_TRUE(Log().empty());
}

struct ShortCircuitCase
{
    bool first;
    bool second;
    // The exact log expected, which shows who was asked and also who was not.
    std::vector<std::string> asked;
    bool handled;
};

class MouseActionOrder : public Composition, public testing::WithParamInterface<ShortCircuitCase>
{};

TEST_P(MouseActionOrder, TheFirstFeatureThatTakesTheEventEndsTheChain)
{
    auto slider = Make();
    Answers()[1].mMouse = GetParam().first;
    Answers()[2].mMouse = GetParam().second;
    // Passed by reference, since a feature may replace it; here no redirect is set and it stays at
    // 1.
    std::uint32_t id = 1;
    EXPECT_EQ(slider->OnMouseAction(JVL::kMouseDownPhase, EventOn(*slider), id), GetParam().handled);
    EXPECT_EQ(Log(), GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(Sliders, MouseActionOrder,
                         testing::Values(ShortCircuitCase{true, true, {"1 mouse 0"}, true},
                                         ShortCircuitCase{false, true, {"1 mouse 0", "2 mouse 0"}, true},
                                         ShortCircuitCase{
                                             false, false, {"1 mouse 0", "2 mouse 0", "view mouse 0"}, false}));

TEST_F(Composition, SensitivityAndNewValueTakeTheFirstAnswer)
{
    auto slider = Make();
    const juce::MouseEvent event = EventOn(*slider);
    struct Case
    {
        float first;
        float second;
        float expected;
        std::size_t asked;
    };
    // 1000 counts as no answer: when the first spy gives it, the second is asked as well. -1000 is
    // a real answer and ends the search after one call, so the test for "no answer" must not go by
    // magnitude.
    for (const Case c : {Case{1000.0f, 1000.0f, 1000.0f, 2}, Case{1000.0f, 0.5f, 0.5f, 2}, Case{0.3f, 0.5f, 0.3f, 1},
                         Case{-1000.0f, 0.5f, -1000.0f, 1}})
    {
        Log().clear();
        Answers()[1].mSensitivity = c.first;
        Answers()[2].mSensitivity = c.second;
        EXPECT_EQ(slider->GetDragSensitivity(event, 1), c.expected) << c.first << " " << c.second;
        EXPECT_EQ(Log().size(), c.asked);
    }
    struct ValueCase
    {
        ComputedValue first;
        ComputedValue second;
        float expected;
        bool pinned;
        std::size_t asked;
    };
    // With no answer from either spy the result is the sum of the first two arguments, 0.2 + 0.1 =
    // 0.3. In the last row the first spy's 0.1 wins although it is not pinned, so the pinned flag
    // does not decide whether an answer counts.
    for (const ValueCase c : {ValueCase{{}, {}, 0.3f, false, 2}, ValueCase{{}, {0.7f, true}, 0.7f, true, 2},
                              ValueCase{{0.1f, false}, {0.7f, true}, 0.1f, false, 1}})
    {
        Log().clear();
        Answers()[1].mNewValue = c.first;
        Answers()[2].mNewValue = c.second;
        const ComputedValue answer = slider->ComputeNewValue(0.2f, 0.1f, 1);
        EXPECT_FLOAT_EQ(answer.mValue, c.expected);
        EXPECT_EQ(answer.mPinned, c.pinned);
        EXPECT_EQ(Log().size(), c.asked);
    }
}

TEST_F(Composition, WheelHitTestPaintGhostAndTooltipAskEveryoneInOrder)
{
    auto slider = Make();
    std::uint32_t id = 1;
    Answers()[1].mWheel = true;
    EXPECT_TRUE(slider->OnMouseWheel(EventOn(*slider), juce::MouseWheelDetails{}, id));
    // The first spy takes the wheel, so unlike the hit test and painting below, this chain stops
    // early.
    EXPECT_EQ(Log(), (std::vector<std::string>{"1 wheel"}));

    Log().clear();
    Answers()[1].mHit = false;
    // With the flag set, hitTest accepts at once and asks neither view nor spies, so it must be
    // off for the chain to run.
    slider->mIgnoreAlphaHitTest = false;
    EXPECT_FALSE(slider->hitTest(1, 1));
    EXPECT_EQ(Log(), (std::vector<std::string>{"view hit", "1 hit", "2 hit"}))
        << "a refusal asks the rest all the same";
    Log().clear();
    slider->mIgnoreAlphaHitTest = true;
    EXPECT_TRUE(slider->hitTest(1, 1)) << "no alpha hit test accepts every point";
    EXPECT_TRUE(Log().empty());

    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(image);
    Log().clear();
    slider->PaintBackground(g);
    EXPECT_EQ(Log(), (std::vector<std::string>{"view paint", "1 paint", "2 paint"}));
    Log().clear();
    slider->mFeatureDisplayState = 1;
    slider->PaintBackground(g);
    EXPECT_EQ(Log(), (std::vector<std::string>{"1 paint", "2 paint"})) << "display state 1 hides the view only";

    Log().clear();
    slider->SetGhostValue(1, 0.25f);
    EXPECT_FLOAT_EQ(slider->mGhostValue, 0.25f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"1 ghost 0.25", "2 ghost 0.25"}));
    // A value the controller only shows, and the clearing at a MIDI
    // assignment change, come through the bound view's hook.
    Log().clear();
    // Called through the interface that a controller holds, as the notification arrives there and
    // not on the slider type.
    UI::IViewControlled& view = *slider;
    view.UpdateViewFromNotifiedValue(1, 0.75);
    EXPECT_FLOAT_EQ(slider->mGhostValue, 0.75f);
    view.UpdateViewFromNotifiedValue(1, -1.0);
    // -1 lies outside the normalised range and stands for no ghost; it is passed on to the
    // features like any other value.
    EXPECT_FLOAT_EQ(slider->mGhostValue, -1.0f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"1 ghost 0.75", "2 ghost 0.75", "1 ghost -1.0", "2 ghost -1.0"}));

    Log().clear();
    // Both spies add an entry with id 7 and the slider adds its own for parameter 1 in front. Only
    // the first match is flagged, so entry 1 is highlighted and entry 2 is not.
    slider->mActiveParamId = 7;
    std::vector<UI::ParamTooltipInfo> list;
    slider->CollectParamNames(list);
    EXPECT_EQ(Log(), (std::vector<std::string>{"1 collect", "2 collect"}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].mParamId, 1u);
    EXPECT_EQ(list[0].mFlags, 0);
    EXPECT_EQ(list[1].mFlags, JVL::SliderComposition::kHighlightedFlag) << "the first entry of the active id";
    EXPECT_EQ(list[2].mFlags, 0);
}

TEST_F(Composition, AViewWithoutDragLetsNoFeatureSeeTheMouse)
{
    auto slider = Make();
    slider->mDragEnabled = false;
    // The spy would take the event if it were asked, so the false result below proves that it was
    // skipped.
    Answers()[1].mMouse = true;
    std::uint32_t id = 1;
    EXPECT_FALSE(slider->OnMouseAction(JVL::kDragPhase, EventOn(*slider), id));
    EXPECT_EQ(Log(), (std::vector<std::string>{"view mouse 2"}));
}

TEST_F(Composition, AFeatureThatTakesThePressOwnsTheGesture)
{
    auto& slider = Show(Make(), 40, 100);
    Answers()[1].mMouse = true;
    generator.mCalls.clear();
    // Upwards over half the slider's height, a drag that would normally change the value.
    // Parameter 1 stays at its starting 0.25 and no gesture is opened.
    Drag({20, 50}, {20, 0});
    EXPECT_TRUE(generator.CallsOf("begin").empty());
    EXPECT_TRUE(generator.CallsOf("value").empty());
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
    EXPECT_EQ(&slider, mSlider.get());
}

TEST_F(Composition, AFeatureRedirectsTheDragToAnotherParameter)
{
    // Parameter 7 is bound as a second parameter of the slider, which gives the redirected drag a
    // controller to edit.
    Show(Make(R"(<slider param="1"><multiple_params param="7" title="other"/></slider>)"), 40, 100);
    Answers()[1].mRedirect = 7;
    generator.mCalls.clear();
    Drag({20, 50}, {20, 25});
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
    EXPECT_NEAR(Value(7), 0.1f, 1e-5f);
    // Exactly one begin and one end, both for 7: the gesture opens and closes on the redirected
    // parameter, and parameter 1 sees neither.
    EXPECT_EQ(generator.CallsOf("begin"), (std::vector<std::string>{"begin 7"}));
    EXPECT_EQ(generator.CallsOf("end"), (std::vector<std::string>{"end 7"}));
}

TEST_F(Composition, TheSchemaIsTheViewsThenTypeThenEachFeatures)
{
    auto spied = Make();
    const JVL::AttributeDefinitions& schema = spied->GetAttributeDefinitions();
    EXPECT_EQ(schema.mKindName, "slider");
    for (const char* name : {"reverse", "use-wheel", "drag-release-pos", "type", "spy-1", "spy-2", "bg-color"})
        EXPECT_EQ(schema.mDefinitions.count(name), 1u) << name;
    EXPECT_EQ(spied->GetAttribute("type").ToString(), "spies");
    // Compares addresses. The second slider is gone after this statement, yet the schema reference
    // stays usable because it belongs to the type and not to an instance.
    EXPECT_EQ(&schema, &Make()->GetAttributeDefinitions()) << "built once per composed type";
    auto plain = FromXml<Plain>(R"(<slider param="1"/>)");
    EXPECT_EQ(plain->GetAttribute("type").ToString(), "");
    // The spies' attributes do not leak into another composition, so each composed type has a
    // schema of its own.
    EXPECT_EQ(plain->GetAttributeDefinitions().mDefinitions.count("spy-1"), 0u);
    plain->SetAttribute("reverse", JVL::AttributeValue(true));
    EXPECT_TRUE(plain->mReverse) << "the schema writes the live record";
    plain->SetAttribute("drag-release-pos", JVL::AttributeValue(2));
    EXPECT_EQ(plain->mDragReleasePos, 2);
}

TEST_F(Composition, TheMainParameterGoesFirst)
{
    auto slider = FromXml<Spied>(
        R"(<slider param="3"><multiple_params param="1" title="a"/><multiple_params param="2" title="b"/></slider>)");
    // The element's own param comes first, then the nested ones in document order: 3, 1, 2. Title
    // "b" is therefore at index 2, and "c", which nobody declared, gives -1.
    ASSERT_EQ(slider->GetParamCount(), 3u);
    EXPECT_EQ(slider->GetParamIdFromIdx(0), 3u);
    // The features find their parameters in the attributes they are given, in the bound order.
    EXPECT_EQ(Seen().mTitles, (std::vector<std::string>{"", "a", "b"}));
    EXPECT_EQ(Seen().mIndexOfB, 2);
    EXPECT_EQ(Seen().mIndexOfC, -1);
}
