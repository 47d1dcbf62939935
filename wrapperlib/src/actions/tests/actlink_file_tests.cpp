/*
 * Feeds one XML action file through the constant parser and the element reader, then checks the
 * result twice. First it looks at the slot's action list for size, order and the one null entry.
 * Then it edits parameters through the component and reads others back, so each kind of action is
 * judged by its effect on values. The edits share one component and run in sequence.
 */
#include "wrapperlib/src/actions/ModMatrixManager.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/tests/ActLinkTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Veloran::WrapperLib::Testing
{
// The five elements read from one action file, as the component reads it.
TEST(ActLinkFile, ElementsOfAnActionFileBecomeTheSlotsActions)
{
    FakeActionComponent component;
    const std::uint32_t instrument = InstrumentDescBuilder::CreateInstrument();
    InstrumentDescBuilder builder(InstrumentDescBuilder::Get(instrument));
    for (const char* name : {"A", "B", "P", "I1", "I2", "T", "X0", "X1", "SRC0", "DST0", "AMT0", "E0"})
        builder.AddContinuous(name, 0.0f, true);
    builder.AddDiscrete("SEL", {"first", "second"}, 0.0f, true);
    // The index follows the order of the names added above, counted from 0: A is 0, SRC0 is 8, E0
    // is 11. Inserting a name before E0 means changing it.
    InstrumentDescBuilder::Get(instrument).mInternalParamDescriptors[11].mFlags = 0; // E0
    component.SetSlotInstrument(0, instrument);

    XmlSnippet file(R"(<rootnode>
        <constants><string name="SECOND" value="B"/><double name="HALF" value="1/2"/></constants>
        <param_linked><param name="A"/><param name="SECOND"/></param_linked>
        <param_linked ondine="1"/>
        <modmatrixmanager nb-rows="1" nb-cols="1" engine-src="1" engine-dest="1">
          <first_amount param="E0"/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/>
          <gui_amounts nb_amounts="HALF*2" param="AMT0"/>
        </modmatrixmanager>
        <param_forcer val="0.25"><multiple_params param="P"/></param_forcer>
        <proxy_param><multiple_params param="I1"/><multiple_params param="I2"/></proxy_param>
        <discrete_param_swapper selector_param="SEL" target_param="T"><proxy_param title="X0"/><proxy_param title="X1"/></discrete_param_swapper>
      </rootnode>)");
    // The constants must be parsed before the elements are read, since param SECOND and nb_amounts
    // HALF*2 (1/2 * 2 = 1) depend on them.
    ActionParsingContext context;
    const ActionCreation base = component.Frame(0, context);
    ASSERT_TRUE(ActionFileParsingHelper::ParseActionConstants(file.Root(), context));
    ActionFileParsingHelper::ReadActionElements(file.Root(), base);

    const auto& actions = component.mSlotRecords[0].mActions;
    // The constants block adds no entry, while the ondine element keeps its place as a null one.
    // ASSERT stops the test before the indexing below can run past the end.
    ASSERT_EQ(actions.size(), 6u);
    EXPECT_NE(dynamic_cast<ParamLinked*>(actions[0].get()), nullptr);
    EXPECT_EQ(actions[1], nullptr); // "ondine"
    for (std::size_t i = 2; i < actions.size(); ++i)
        EXPECT_NE(actions[i], nullptr) << i;

    const auto id = component.Resolver(0);
    // B follows only if SECOND was resolved to B.
    component.performEdit(13, id("A"), ParamValue(0.6f));
    EXPECT_FLOAT_EQ(component.GetParamValue(id("B")), 0.6f);
    component.performEdit(13, id("P"), ParamValue(0.6f));
    EXPECT_FLOAT_EQ(component.GetParamValue(id("P")), 0.25f);
    // Edits the second listed parameter, showing that the link also runs back to the first.
    component.performEdit(13, id("I2"), ParamValue(0.4f));
    EXPECT_FLOAT_EQ(component.GetParamValue(id("I1")), 0.4f);
    // SEL still has its default 0.0, the first choice, so T is paired with X0.
    component.performEdit(13, id("T"), ParamValue(0.8f));
    EXPECT_FLOAT_EQ(component.GetParamValue(id("X0")), 0.8f);

    // E0 starts at 0.0, so reading 1.0 shows that the matrix wrote it.
    component.performEdit(13, id("SRC0"), ParamValue(1.0f));
    component.performEdit(13, id("DST0"), ParamValue(1.0f));
    component.performEdit(13, id("AMT0"), ParamValue(1.0f));
    EXPECT_FLOAT_EQ(component.GetParamValue(id("E0")), 1.0f);
}
} // namespace Veloran::WrapperLib::Testing
