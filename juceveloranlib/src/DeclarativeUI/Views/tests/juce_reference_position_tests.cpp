// Placements of pop-ups relative to a reference component: the alignment
// grammar, the computed positions (also where the reference sits at the
// screen's edges), the checks and the GUI XML attributes.

#include "ViewsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ReferencePosition.h"

using namespace ViewsTest;
using JVL::ReferencePosition;

namespace
{
// One alignment string with its code, or with the message of the failed parse. For a valid row the
// message is not compared.
struct AlignmentCase
{
    const char* text;
    std::int32_t code; // -1: fails with message
    const char* message;
};

class AlignmentGrammar : public testing::TestWithParam<AlignmentCase>
{};

// A parent of 400 x 300 (the screen, for a pop-up), a reference and the
// placed component of 40 x 10.
struct Placement
{
    // Takes the reference in the root's coordinates, the same ones the expected positions use.
    // Only the root and the pop-up get the view context.
    Placement(juce::Rectangle<int> reference, float scale = 1.0f)
    {
        mRoot.setSize(400, 300);
        mContext.mScale = scale;
        mRoot.mViewContext = &mContext;
        // The offset (20, 10) must match the translation below. A reference at (100, 50) in the
        // root is stored as (80, 40) in the panel, so a computation that forgot to convert between
        // the two would be off by exactly that offset.
        mPanel.setBounds(20, 10, 360, 280);
        mRoot.addChildComponent(mPanel);
        // The reference lives in a panel of its own: its corner is converted.
        mReference.setBounds(reference.translated(-20, -10));
        mPanel.addChildComponent(mReference);
        mPopup.setBounds(0, 0, 40, 10);
        mPopup.mViewContext = &mContext;
        // The pop-up is a child of the root, not of the panel, so positions come out in root
        // coordinates and the limits are 400 by 300.
        mRoot.addChildComponent(mPopup);
    }
    // Detaches the children while all members are still alive, so no parent holds a pointer to a
    // component that is already gone.
    ~Placement()
    {
        mRoot.removeAllChildren();
        mPanel.removeAllChildren();
    }
    // Calls the computation directly, without InitRefPosition, so the result is in pixels and not
    // a fraction of the parent. The same padding goes to both axes, and the casts drop any
    // fraction.
    std::string Compute(const std::string& alignment, int padding)
    {
        ReferencePosition position;
        position.mReference = &mReference;
        position.mAlignment = ReferencePosition::ParseAlignment(alignment);
        position.mPaddingX = padding;
        position.mPaddingY = padding;
        position.ComputeFromAlignment(mPopup);
        return std::to_string(static_cast<int>(position.mX)) + "," + std::to_string(static_cast<int>(position.mY));
    }

    // Declared first and so destroyed last: the root and the pop-up keep a pointer to it.
    UI::ViewContext mContext;
    UI::SmartComponent mRoot{"root"};
    UI::SmartComponent mPanel{"panel"};
    UI::SmartComponent mReference{"reference"};
    UI::SmartComponent mPopup{"popup"};
};

// The reference is in root coordinates, and the expected text is "x,y" as Compute returns it.
struct ComputeCase
{
    juce::Rectangle<int> reference;
    const char* alignment;
    int padding;
    const char* expected;
};

class PopupPositions : public testing::TestWithParam<ComputeCase>
{};
} // namespace

TEST_P(AlignmentGrammar, Codes)
{
    const AlignmentCase& c = GetParam();
    // Stays at -1 when the parse throws, so a valid row that fails cannot match by accident; the
    // message is then printed with it.
    std::int32_t code = -1;
    const std::string message = MessageOf([&] { code = ReferencePosition::ParseAlignment(c.text); });
    if (c.code >= 0)
        EXPECT_EQ(code, c.code) << c.text << " " << message;
    else
        EXPECT_EQ(message, c.message) << c.text;
}

// A code is the sum of its pairs: TO is 1 and LO is 8, so TOLO is 9, and BO adds 3 to RI's 24 for
// RIBO. C adds nothing and may stand before or after a pair. "0" has a code of its own, 128,
// distinct from the 0 of C. X is refused as a first letter but accepted as a second one, and a
// half pair at the end, as in TOL, fails the whole string.
INSTANTIATE_TEST_SUITE_P(
    Views, AlignmentGrammar,
    testing::Values(AlignmentCase{"0", 128, ""}, AlignmentCase{"C", 0, ""}, AlignmentCase{"CTO", 1, ""},
                    AlignmentCase{"TOC", 1, ""}, AlignmentCase{"TOLO", 9, ""}, AlignmentCase{"RIBO", 27, ""},
                    AlignmentCase{"BX", 4, ""}, AlignmentCase{"LIRO", 48, ""},
                    AlignmentCase{"", -1, "bad alignment syntax for reference position: \"\""},
                    AlignmentCase{"T", -1, "bad alignment syntax for reference position: \"T\""},
                    AlignmentCase{"TOL", -1, "bad alignment syntax for reference position: \"TOL\""},
                    AlignmentCase{"XO", -1, "bad alignment syntax for reference position: \"XO\""},
                    AlignmentCase{"to", -1, "bad alignment syntax for reference position: \"to\""}));

TEST_P(PopupPositions, InTheParentAndClampedAtItsEdges)
{
    const ComputeCase& c = GetParam();
    Placement placement(c.reference);
    EXPECT_EQ(placement.Compute(c.alignment, c.padding), c.expected) << c.alignment;
}

// Padding pulls the pop-up towards the reference. For BOLO with 5, x is 100 - 40 + 5 = 65 and y is
// 50 + 20 - 5 = 65. An axis without a pair is centred: 100 + (80 - 40) / 2 = 120. TI ends at the
// reference's lower edge, 70 - 10 = 60, and BI starts at its upper one, 50. Clamping works per
// axis: RO at x 380 would give 400 and becomes 400 - 40 = 360, while y keeps its centred 105.
INSTANTIATE_TEST_SUITE_P(
    Views, PopupPositions,
    testing::Values(
        // The reference in the middle: every side, inside and outside.
        ComputeCase{{100, 50, 80, 20}, "BOLO", 5, "65,65"}, ComputeCase{{100, 50, 80, 20}, "TO", 5, "120,45"},
        ComputeCase{{100, 50, 80, 20}, "TI", 0, "120,60"}, ComputeCase{{100, 50, 80, 20}, "BI", 0, "120,50"},
        ComputeCase{{100, 50, 80, 20}, "LI", 0, "140,55"}, ComputeCase{{100, 50, 80, 20}, "RI", 0, "100,55"},
        ComputeCase{{100, 50, 80, 20}, "RO", 0, "180,55"}, ComputeCase{{100, 50, 80, 20}, "C", 0, "120,55"},
        // At the screen's edges the pop-up stays on the screen.
        ComputeCase{{0, 0, 30, 20}, "TOLO", 0, "0,0"}, ComputeCase{{370, 280, 30, 20}, "BORO", 0, "360,290"},
        ComputeCase{{380, 100, 20, 20}, "RO", 0, "360,105"}, ComputeCase{{0, 290, 60, 10}, "BO", 0, "10,290"},
        ComputeCase{{0, 0, 400, 300}, "BO", 0, "180,290"}));

TEST(ReferencePositions, ScaleDoublesThePaddingOnly)
{
    Placement placement({100, 50, 80, 20}, 2.0f);
    // The padding of 5 counts as 10: x is 60 + 10 and y is 70 - 10. The sizes of the reference and
    // the pop-up are not scaled.
    EXPECT_EQ(placement.Compute("BOLO", 5), "70,60");
}

TEST(ReferencePositions, InitKeepsFractionsAndChecksTheFit)
{
    Placement placement({100, 50, 80, 20});
    ReferencePosition position;
    position.mReference = &placement.mReference;
    // With neither alignment nor coordinates the pop-up goes directly above the reference: y is 50
    // - 10 = 40. The result is stored as a fraction of the parent's size.
    position.InitRefPosition(placement.mPopup);
    EXPECT_FLOAT_EQ(position.mX, 100.0f / 400.0f) << "left edges aligned, on top of the reference";
    EXPECT_FLOAT_EQ(position.mY, 40.0f / 300.0f);

    ReferencePosition explicitPosition;
    explicitPosition.mReference = &placement.mReference;
    explicitPosition.mX = 200.0f;
    explicitPosition.mY = 150.0f;
    // Explicit coordinates are given in pixels and overwritten by their fraction, 200 / 400 = 0.5;
    // mAbsolute records that they were explicit.
    explicitPosition.InitRefPosition(placement.mPopup);
    EXPECT_TRUE(explicitPosition.mAbsolute);
    EXPECT_FLOAT_EQ(explicitPosition.mX, 0.5f);

    // Builds a new position for each call, since InitRefPosition changes the coordinates it is
    // given.
    const auto fails = [&](float x, float y) {
        ReferencePosition bad;
        bad.mReference = &placement.mReference;
        bad.mX = x;
        bad.mY = y;
        return MessageOf([&] { bad.InitRefPosition(placement.mPopup); });
    };
    // -1 is the default that stands for an unset coordinate, so giving just one of the two is an
    // error that names the other. In the size checks 370 + 40 exceeds 400 and 295 + 10 exceeds
    // 300.
    EXPECT_EQ(fails(10.0f, -1.0f), "Component not well positionned - y:-1.000000");
    EXPECT_EQ(fails(-1.0f, 10.0f), "Component not well positionned - x:-1.000000");
    EXPECT_EQ(fails(370.0f, 10.0f), "Component too large - x:370.000000 w:40 pw:400 for component reference");
    EXPECT_EQ(fails(10.0f, 295.0f), "Component too high - y:295.000000 h:10 ph:300 for component reference");

    // A reference at the top edge: the pop-up above it does not fit.
    Placement atTop({0, 0, 50, 20});
    ReferencePosition above;
    above.mReference = &atTop.mReference;
    // Unlike the aligned placements, this default one is not clamped: 0 - 10 is reported as an
    // error.
    EXPECT_EQ(MessageOf([&] { above.InitRefPosition(atTop.mPopup); }), "Component not well positionned - y:-10.000000");
}

TEST(ReferencePositions, FitMessagesIgnoreTheLocale)
{
    // Number formatting that follows the C locale would print 370,500000 here. Where the locale
    // cannot be set the test would prove nothing, so it is skipped.
    ComponentsTest::CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
    Placement placement({100, 50, 80, 20});
    ReferencePosition bad;
    bad.mReference = &placement.mReference;
    bad.mX = 370.5f;
    bad.mY = 10.0f;
    EXPECT_EQ(MessageOf([&] { bad.InitRefPosition(placement.mPopup); }),
              "Component too large - x:370.500000 w:40 pw:400 for component reference");
}

TEST(ReferencePositions, HandlerFollowsTheReference)
{
    Placement placement({100, 50, 80, 20});
    JVL::ReferencePositionHandler handler;
    handler.mReferencePosition.mReference = &placement.mReference;
    handler.mReferencePosition.mAlignment = ReferencePosition::ParseAlignment("BO");
    // Initialised once; the second ApplyReferencePosition below works from the reference's new
    // place without another call to this.
    handler.mReferencePosition.InitRefPosition(placement.mPopup);
    handler.ApplyReferencePosition(placement.mPopup);
    EXPECT_EQ(placement.mPopup.getBounds(), juce::Rectangle<int>(120, 70, 40, 10));
    // Moves the reference within its panel, to (20, 10) in the root. BO then gives x = 20 + (80 -
    // 40) / 2 = 40 and y = 10 + 20 = 30.
    placement.mReference.setTopLeftPosition(0, 0);
    handler.ApplyReferencePosition(placement.mPopup);
    EXPECT_EQ(placement.mPopup.getBounds(), juce::Rectangle<int>(40, 30, 40, 10)) << "the panel sits at (20, 10)";
}

struct XmlCase
{
    const char* xml;
    const char* expected; // alignment padX padY x y change, or the error
    // How many warnings about replaced attribute names the element must cause.
    int oldNames;
};

class ReferencePositionXml : public testing::TestWithParam<XmlCase>
{};

TEST_P(ReferencePositionXml, Reads)
{
    const XmlCase& c = GetParam();
    // Created before the read, so that the warnings given during it can be counted afterwards.
    ChannelLog log;
    Context context;
    context.mNumericConstants["TEN"] = 10.0;
    Xml xml(c.xml);
    ReferencePosition position;
    // The warnings name the reference, not the node, so the text counted below contains "anchor".
    position.mReferenceName = "anchor";
    const std::string error = MessageOf([&] { position.ReadFromXml(xml.Root, nullptr, "popup", context); });
    char text[128];
    // The %g format drops trailing zeros, so 10.0 appears as 10 and an unset coordinate as -1.
    // After an error this text is not used.
    std::snprintf(text, sizeof text, "%d %d %d %g %g %d", position.mAlignment, position.mPaddingX, position.mPaddingY,
                  static_cast<double>(position.mX), static_cast<double>(position.mY), position.mChangeCompPos ? 1 : 0);
    EXPECT_EQ(error.empty() ? std::string(text) : error, c.expected) << c.xml;
    EXPECT_EQ(log.Count("Old xml parameter used for component anchor: replace "), c.oldNames) << c.xml;
}

// Alignment "0" reads as 128, the same as no alignment, and so may stand beside rf-x. The old
// custom-comp-x-rel becomes a centred alignment with its value rounded into the padding, 6.5 to 7;
// if rf-alignment is also present, that alignment wins and the padding stays 0, though the warning
// is still given. An old name beside its new one, rf-x with custom-comp-x, is ignored without a
// warning.
INSTANTIATE_TEST_SUITE_P(
    Views, ReferencePositionXml,
    testing::Values(
        XmlCase{R"(<p/>)", "128 0 0 -1 -1 1", 0},
        XmlCase{R"(<p rf-alignment="BOLO" rf-padding-alignment="TEN/2"/>)", "11 5 5 -1 -1 1", 0},
        XmlCase{R"(<p rf-alignment="TO"/>)", "1 0 0 -1 -1 1", 0},
        XmlCase{R"(<p rf-x="10" rf-alignment="TO"/>)", "popup : rf-alignment is not compatible with rf-{x|y}[-rel]", 0},
        XmlCase{R"(<p rf-x="10" rf-alignment="0"/>)", "128 0 0 10 -1 1", 0},
        XmlCase{R"(<p custom-comp-x-rel="6.5"/>)", "0 7 0 -1 -1 1", 1},
        XmlCase{R"(<p custom-comp-x-rel="7" rf-alignment="RO"/>)", "32 0 0 -1 -1 1", 1},
        XmlCase{R"(<p custom-comp-x="3" custom-comp-y="TEN"/>)", "128 0 0 3 10 1", 2},
        XmlCase{R"(<p rf-x="4" custom-comp-x="3"/>)", "128 0 0 4 -1 1", 0},
        XmlCase{R"(<p custom-comp-placement="BO" padding-around-comp="2" change-comp-pos="0"/>)", "3 2 2 -1 -1 0", 3},
        XmlCase{R"(<p rf-change-comp-pos="2"/>)",
                "Invalid argument for attribute rf-change-comp-pos in node popup: required 0 or 1 instead "
                "of : 2",
                0}));
