// One step of the edited tutorial: read from its "screen" element, written
// back before a save, with zones held in the overlay's pixels.

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/TutoEditor/StepController.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace
{
namespace TE = Veloran::JuceVeloranLib::TutoEditor;
namespace JVL = Veloran::JuceVeloranLib;

struct Screen
{
    explicit Screen(const std::string& xml)
    {
        mText = xml;
        mDocument.parse<0>(mText.data());
        mElement = mDocument.first_node("screen");
    }
    std::string Printed() const
    {
        std::ostringstream out;
        XmlTools::PrintNode(out, *mElement, 1);
        return out.str();
    }
    std::string mText;
    XmlTools::Document mDocument;
    XmlTools::Node* mElement = nullptr;
};

TE::StepController::ScaleSource ScaleOf(float scale)
{
    return [scale] { return scale; };
}

TEST(TutoEditorStep, OldFocusAttributeAndTextAttributeAreWrittenInTheirNewForm)
{
    Screen screen(R"(<screen cond="next" title="T" listeners="Old" focus="A;B" text="A sentence."/>)");
    TE::StepController step(0, screen.mElement, ScaleOf(1.0f));
    EXPECT_EQ(step.mListeners, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(step.mTitle, "T");
    ASSERT_EQ(step.mTexts.size(), 1u);
    step.WriteComponentsAndListeners(screen.mDocument);
    EXPECT_EQ(screen.Printed(),
              R"(<screen cond="next" title="T" listeners="A;B"><body text="A sentence." style="body"/></screen>)");
}

TEST(TutoEditorStep, ZonesAreHeldScaledAndWrittenBackUnscaled)
{
    Screen screen(R"(<screen cond="next"><zone x="10" y="10" w="11" h="5" id="2"/><zone x="1" y="2"/></screen>)");
    TE::StepController step(0, screen.mElement, ScaleOf(1.5f));
    ASSERT_EQ(step.mZones.size(), 1u) << "a zone without all four coordinates is left out";
    const JVL::TutoZone& zone = step.mZones[0];
    EXPECT_EQ((std::vector<int>{zone.mX, zone.mY, zone.mW, zone.mH}), (std::vector<int>{15, 15, 17, 8}));
    step.WriteComponentsAndListeners(screen.mDocument);
    EXPECT_EQ(screen.Printed(), R"(<screen cond="next"><zone x="10" y="10" w="11" h="5" id="2"/></screen>)");
}

TEST(TutoEditorStep, SubstepsBodiesAndZonesFollowTheChildrenItDoesNotManage)
{
    Screen screen(R"(<screen cond="next" components="K"><signal dest="P" slot="SwitchOn"/><body text="x"/>)"
                  R"(<tooltip id="1" text="t"/><signal dest="P" slot="SwitchOff"/><signal dest="Q" slot="Nope"/>)"
                  R"(<body style="tips" text="hint" hide="1"/></screen>)");
    TE::StepController step(0, screen.mElement, nullptr);
    EXPECT_EQ(step.mSignals, (std::map<std::string, std::int32_t>{{"P", TE::kSlotSwitchOff}}));
    step.mComponents.clear();
    step.WriteComponentsAndListeners(screen.mDocument);
    EXPECT_EQ(screen.Printed(),
              R"(<screen cond="next" components=""><tooltip id="1" text="t"/>)"
              R"(<signal dest="P" slot="SwitchOff" value="1"/><body text="hint" style="tips"/></screen>)");
}

TEST(TutoEditorStep, NewStepsAndPresets)
{
    XmlTools::Document document;
    TE::StepController step(3, document, nullptr);
    step.mComponents = {"", "Knob", ""};
    step.WriteComponentsAndListeners(document);
    step.SetPreset("\\Bank\\Warm", document);
    std::ostringstream out;
    XmlTools::PrintNode(out, *step.mNode, 1);
    EXPECT_EQ(out.str(), R"(<screen cond="next" components="Knob" title="No Title" preset="\Bank\Warm"/>)");
    step.SetPreset("", document);
    EXPECT_EQ(std::string(step.mNode->first_attribute("preset")->value()), "");
}

TEST(TutoEditorStep, ANonNumericZoneCoordinateThrows)
{
    Screen screen(R"(<screen cond="next"><zone x="ten" y="1" w="1" h="1"/></screen>)");
    EXPECT_THROW(TE::StepController(0, screen.mElement, nullptr), std::invalid_argument);
}
} // namespace
