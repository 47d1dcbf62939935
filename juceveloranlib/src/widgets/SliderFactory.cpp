/*
 * Maps slider element names to the functions that build the widgets. Each row pairs a name with a
 * creator lambda that passes the node, name, MIDI manager and builder context on to a Create
 * function and returns the result as a SmartComponent. The first table is a fixed list, while the
 * second is made from GetSliderViewNames, so a view name added there gets an instrument row by
 * itself. Both tables are built on the first call and stay unchanged afterwards.
 */
#include "juceveloranlib/src/widgets/SliderFactory.h"

#include "juceveloranlib/src/widgets/DoubleSlider.h"
#include "juceveloranlib/src/widgets/HoverableSlider.h"
#include "juceveloranlib/src/widgets/Slider.h"
#include "juceveloranlib/src/widgets/sliders/Sliders.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
// Kind::Create is looked up at compile time. A class derived from Slider that has no Create of its
// own would pick up Slider::Create and be built as a plain Slider.
template <class Kind>
WidgetFactoryRow::Creator CreatorOf()
{
    // The return type is spelled out because Create returns a pointer to the concrete class, which
    // has to convert to the base pointer.
    return [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midiManager,
              DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
        return Kind::Create(node, name, midiManager, context);
    };
}

// The composed sliders: the element (or "view") names the view, "type" the features.
WidgetFactoryRow::Creator ComposedCreator()
{
    return [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midiManager,
              DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
        return CreateSlider(node, name, midiManager, context);
    };
}

WidgetFactoryRow::Creator InstrumentComposedCreator()
{
    return [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midiManager,
              DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
        return CreateInstrumentSlider(node, name, midiManager, context);
    };
}
} // namespace

const std::vector<WidgetFactoryRow>& GetSliderFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"knob", CreatorOf<Slider>(), false},
        {"fader", CreatorOf<Slider>(), false},
        {"double_knob", CreatorOf<DoubleSlider>(), false},
        {"double_fader", CreatorOf<DoubleSlider>(), false},
        {"hoverable_knob", CreatorOf<HoverableSlider>(), false},
        {"slider", ComposedCreator(), false},
        {"softbar", ComposedCreator(), false},
        {"softknob", ComposedCreator(), false},
        {"softimageknob", ComposedCreator(), false},
        {"slidingknob", ComposedCreator(), false},
        {"curveslopeslider", ComposedCreator(), false},
        {"textslider", ComposedCreator(), false},
        {"imageslider", ComposedCreator(), false},
        {"imagetextslider", ComposedCreator(), false},
    };
    return rows;
}

const std::vector<WidgetFactoryRow>& GetInstrumentSliderFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = [] {
        std::vector<WidgetFactoryRow> composed;
        for (std::string_view view : GetSliderViewNames())
            composed.push_back({view, InstrumentComposedCreator(), false});
        return composed;
    }();
    return rows;
}
} // namespace Veloran::JuceVeloranLib
