/*
 * Turns an index into a typed value from a table and emits it as a signal. GetTypeAndChildrenInfo
 * reads the value type and the table from XML, ConnectFromXml joins the converter to a source
 * signal and a destination slot, and Convert looks the index up and emits the one signal that fits
 * the type. The parameter converter takes the index from the current step of a discrete parameter
 * and can also set that step. The constant converter has a fixed index and emits as soon as its
 * output is connected.
 */
#include "juceveloranlib/src/actions/DiscreteConverters.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/actions/ParameterData.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <cstdio>
#include <functional>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
// The position in this list is cast to ConverterValueType, so the order must follow the
// enumeration.
constexpr const char* kTypeNames[] = {"string", "color", "int", "double", "string_int", "int_int", "double_double"};

// Writes eight upper-case hex digits with leading zeros: 0xFF00 becomes 0000FF00. The buffer has
// room for the digits and the closing zero.
std::string ColourText(UI::Colour32 colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(colour));
    return text;
}
} // namespace

// Registers the signals of all types, although Convert emits just the one that belongs to mType.
// The slots call back through this, so the object has to stay where it is while they are
// connected.
DiscreteSignalConverter::DiscreteSignalConverter(const std::string& title, ConverterValueType type,
                                                 std::vector<ConverterChild> children)
    : NonVisualAction(title), mType(type), mChildren(std::move(children))
{
    RegisterSignal("StringChanged", &mStringChanged);
    RegisterSignal("ColorChanged", &mColorChanged);
    RegisterSignal("IntChanged", &mIntChanged);
    RegisterSignal("DoubleChanged", &mDoubleChanged);
    RegisterSignal("StringIntChanged", &mStringIntChanged);
    RegisterSignal("IntIntChanged", &mIntIntChanged);
    RegisterSignal("DoubleDoubleChanged", &mDoubleDoubleChanged);
    RegisterSlot("Convert", std::function<void(int)>([this](int index) { Convert(index); }));
    RegisterSlot("ConvertVoid", std::function<void()>([this] { ConvertAll(); }));
    // The slot's signature depends on the type: text and index for strings and colours, number and
    // index for ints. Converters of the other types have no ChangeChildValue slot, and their table
    // can't be changed this way.
    if (mType == ConverterValueType::kString || mType == ConverterValueType::kColor)
        RegisterSlot("ChangeChildValue",
                     std::function<void(const std::string&, int)>(
                         [this](const std::string& text, int index) { ChangeChildValue(index, &text, 0); }));
    else if (mType == ConverterValueType::kInt)
        RegisterSlot("ChangeChildValue", std::function<void(int, int)>([this](int value, int index) {
                         ChangeChildValue(index, nullptr, value);
                     }));
}

DiscreteSignalConverter::~DiscreteSignalConverter()
{
    // Done in the destructor's body, while the signal members and the table that the slots use
    // still exist.
    EndSlotConnections();
}

// Gives the signal that Convert emits for a type. The names must match those registered in the
// constructor, since ConnectOutput looks the signal up by this text.
const char* DiscreteSignalConverter::GetSignalName(ConverterValueType type)
{
    switch (type)
    {
    case ConverterValueType::kString:
        return "StringChanged";
    case ConverterValueType::kColor:
        return "ColorChanged";
    case ConverterValueType::kInt:
        return "IntChanged";
    case ConverterValueType::kDouble:
        return "DoubleChanged";
    case ConverterValueType::kStringInt:
        return "StringIntChanged";
    case ConverterValueType::kIntInt:
        return "IntIntChanged";
    case ConverterValueType::kDoubleDouble:
        return "DoubleDoubleChanged";
    }
    // Reached just for a value outside the enumeration, as each case above returns.
    VELORAN_THROW("[discrete_signal_converter] Unknown type ");
}

// Reads the type first, because it decides which attributes a child must have. The children are
// stored in document order and their position is the index Convert uses. A throw can leave the
// output list partly filled.
void DiscreteSignalConverter::GetTypeAndChildrenInfo(const XmlTools::Node* node, const std::string& title,
                                                     UI::UIBuilder& builder, const std::string& element,
                                                     ConverterValueType& type, std::vector<ConverterChild>& children)
{
    children.clear();
    const UI::BuildContext& context = builder.GetBuildContext();
    const std::string typeText = ActionSupport::RequiredAttribute(node, "type", builder);
    int found = -1;
    // The bound is the number of entries in kTypeNames and has to grow with that list.
    for (int i = 0; i < 7 && found < 0; ++i)
        if (typeText == kTypeNames[i])
            found = i;
    if (found < 0)
        VELORAN_THROW("[" + element + "] Unknown type " + typeText);
    type = static_cast<ConverterValueType>(found);
    const auto readInt = [&](const XmlTools::Node* child, const char* name) {
        return UI::GetRequiredAttributeAs<int>(name, child, nullptr, context.mNumericConstants, title);
    };
    const auto readDouble = [&](const XmlTools::Node* child, const char* name) {
        return UI::GetRequiredAttributeAs<double>(name, child, nullptr, context.mNumericConstants, title,
                                                  std::numeric_limits<double>::max());
    };
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        const std::string name(UI::NameOf(child));
        if (name != "child")
            VELORAN_THROW("[" + element + "] Unknown node " + name);
        ConverterChild entry;
        if (const XmlTools::Attribute* ignore = child->first_attribute("ignore");
            ignore != nullptr && XmlTools::GetBoolAttribute(ignore, title, context.mNumericConstants))
        {
            // An ignored child still takes a place in the table, so later children keep their
            // index. If the second of three is ignored, index 1 emits nothing and index 2 still
            // emits the third.
            entry.mIgnored = true;
            if (child->first_attribute("string") != nullptr || child->first_attribute("int") != nullptr ||
                child->first_attribute("color") != nullptr)
                VELORAN_THROW("[" + element + "] ignored child can't have a value." + title);
            children.push_back(entry);
            return;
        }
        switch (type)
        {
        case ConverterValueType::kString:
            entry.mText = ActionSupport::RequiredAttribute(child, "string", builder);
            break;
        case ConverterValueType::kColor:
            // Kept as text because ColorChanged carries text, and ChangeChildValue stores its new
            // colour as text too.
            entry.mColour =
                ColourText(ZColour::ColourFromString(context, ActionSupport::RequiredAttribute(child, "color", builder))
                               .getARGB());
            break;
        case ConverterValueType::kInt:
            entry.mInt1 = readInt(child, "int");
            break;
        case ConverterValueType::kDouble:
            entry.mDouble1 = readDouble(child, "double");
            break;
        case ConverterValueType::kStringInt:
            entry.mText = ActionSupport::RequiredAttribute(child, "string", builder);
            entry.mInt1 = readInt(child, "int");
            break;
        case ConverterValueType::kIntInt:
            // The pair types number their attributes, int1 and int2, where the single type reads
            // plain int.
            entry.mInt1 = readInt(child, "int1");
            entry.mInt2 = readInt(child, "int2");
            break;
        case ConverterValueType::kDoubleDouble:
            entry.mDouble1 = readDouble(child, "double1");
            entry.mDouble2 = readDouble(child, "double2");
            break;
        }
        children.push_back(entry);
    });
}

// Connects the input, then the output. Either may be absent: when no owner is found, that side is
// left unconnected without an error. An owner that is found but can't be connected throws, with
// the names that the lookup filled in.
void DiscreteSignalConverter::ConnectFromXml(DiscreteSignalConverter& converter, const XmlTools::Node* node,
                                             const std::string& title, UI::UIBuilder& builder)
{
    const UI::BuildContext& context = builder.GetBuildContext();
    std::string signal;
    std::string source;
    if (UI::Signals* owner = UI::FindSignalsOwner(context, node, signal, source))
        if (!converter.ConnectInput(*owner, signal))
            VELORAN_THROW("Cannot connect signal " + signal + " from component (" + source +
                          ") to discrete converter (" + title + ")");
    std::string slot;
    std::string destination;
    if (UI::Slots* owner = UI::FindConnectorDest(context, node, slot, destination))
        if (!converter.ConnectOutput(*owner, slot))
            VELORAN_THROW("Cannot connect discrete converter (" + title + ") to slot " + slot + " for component (" +
                          destination + ")");
}

std::unique_ptr<DiscreteSignalConverter> DiscreteSignalConverter::Create(const XmlTools::Node* node,
                                                                         const std::string& title,
                                                                         UI::UIBuilder& builder)
{
    ConverterValueType type = ConverterValueType::kString;
    std::vector<ConverterChild> children;
    GetTypeAndChildrenInfo(node, title, builder, "discrete_signal_converter", type, children);
    auto converter = std::make_unique<DiscreteSignalConverter>(title, type, std::move(children));
    // Connected last, when the table is complete, since a connected signal may call Convert.
    ConnectFromXml(*converter, node, title, builder);
    return converter;
}

// Picks the slot by what the source signal carries. One without arguments has no index to offer,
// so it runs ConvertVoid, which emits the whole table; others go to Convert, which takes an int.
// An unknown signal name gives false.
bool DiscreteSignalConverter::ConnectInput(UI::Signals& source, const std::string& signalName)
{
    UI::SignalSlotEntry entry;
    if (!source.GetSignal(signalName, entry))
        return false;
    return UI::SignalConnector(source, *this)
        .Connect(signalName, entry.mSignature == UI::e_void_void ? "ConvertVoid" : "Convert");
}

bool DiscreteSignalConverter::ConnectOutput(UI::Slots& destination, const std::string& slotText)
{
    // The signal follows from the converter's type, so the caller names just the slot.
    return UI::SignalConnector(*this, destination).Connect(GetSignalName(mType), slotText);
}

// Emits the table entry at this index. An index outside the table and an ignored child emit
// nothing.
void DiscreteSignalConverter::Convert(int index)
{
    // A string converter without a table emits the index itself as text: 7 gives "7". This stands
    // before the range check, which would otherwise end the call for an empty table, and so
    // negative numbers are sent as well.
    if (mChildren.empty() && mType == ConverterValueType::kString)
        UI::EmitSignal(&mStringChanged, std::to_string(index));
    if (index < 0 || index >= static_cast<int>(mChildren.size()))
        return;
    // A copy: a slot may change the table while it runs.
    const ConverterChild child = mChildren[static_cast<std::size_t>(index)];
    if (child.mIgnored)
        return;
    switch (mType)
    {
    case ConverterValueType::kString:
        UI::EmitSignal(&mStringChanged, child.mText);
        break;
    case ConverterValueType::kColor:
        UI::EmitSignal(&mColorChanged, child.mColour);
        break;
    case ConverterValueType::kInt:
        UI::EmitSignal(&mIntChanged, child.mInt1);
        break;
    case ConverterValueType::kDouble:
        UI::EmitSignal(&mDoubleChanged, child.mDouble1);
        break;
    case ConverterValueType::kStringInt:
        UI::EmitSignal(&mStringIntChanged, child.mText, child.mInt1);
        break;
    case ConverterValueType::kIntInt:
        UI::EmitSignal(&mIntIntChanged, child.mInt1, child.mInt2);
        break;
    case ConverterValueType::kDoubleDouble:
        UI::EmitSignal(&mDoubleDoubleChanged, child.mDouble1, child.mDouble2);
        break;
    }
}

void DiscreteSignalConverter::ConvertAll()
{
    // Emits in table order. The size is read again on each pass, so a slot that changes the table
    // during the loop does not lead past its end.
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        Convert(static_cast<int>(i));
}

// Replaces one stored value and emits nothing; the new value goes out the next time Convert
// reaches this index. An index outside the table is dropped. Ignored children stay ignored, as the
// flag is not touched.
void DiscreteSignalConverter::ChangeChildValue(int index, const std::string* text, int value)
{
    if (index < 0 || index >= static_cast<int>(mChildren.size()))
        return;
    ConverterChild& child = mChildren[static_cast<std::size_t>(index)];
    // Callers for ints pass a null text and callers for texts pass 0 as value, so the type decides
    // which of the two counts.
    if (mType == ConverterValueType::kString && text != nullptr)
        child.mText = *text;
    else if (mType == ConverterValueType::kColor && text != nullptr)
        child.mColour = *text;
    else if (mType == ConverterValueType::kInt)
        child.mInt1 = value;
}

// ---- Parameter converter --------------------------------------------------------------

DiscreteParamConverter::DiscreteParamConverter(UI::IParameterControllerGenerator* generator, std::uint32_t paramId,
                                               const std::string& title, ConverterValueType type,
                                               std::vector<ConverterChild> children)
    : IViewControlled(generator, std::vector<std::uint32_t>{paramId}, nullptr),
      DiscreteSignalConverter(title, type, std::move(children)), mParamId(paramId)
{
    // Comes first because the tables made below and the slots for single steps make sense just for
    // a parameter with steps.
    const std::int32_t steps = CheckParamIsDiscrete(paramId);
    // Without children the table is made from the parameter. For ints each step stands for itself,
    // so 3 steps give 0, 1, 2; for strings the parameter's item names are used. For other types
    // the table stays empty.
    if (GetChildren().empty())
    {
        std::vector<ConverterChild> made;
        if (type == ConverterValueType::kInt)
            for (std::int32_t i = 0; i < steps; ++i)
            {
                ConverterChild child;
                child.mInt1 = i;
                made.push_back(child);
            }
        else if (type == ConverterValueType::kString)
            for (const std::string& name : ReadItemNames(GetParameterController(paramId)))
            {
                ConverterChild child;
                child.mText = name;
                made.push_back(child);
            }
        SetChildren(std::move(made));
    }
    // Runs after the table has been filled, so that made tables are counted too. Convert uses the
    // parameter's step as index, so children and steps have to correspond one to one.
    CheckDiscreteValueCount(paramId, static_cast<std::int32_t>(GetChildren().size()));
    RegisterSlot("SetParamValue", std::function<void(int)>([this](int index) { SetParamValue(index); }));
    // One slot without arguments per step, such as SetParamValue_0, for signals that carry no
    // index. The lambda copies i, because the loop variable is gone when the slot runs.
    for (std::int32_t i = 0; i < GetParameterController(paramId).GetParamNbDiscreteValues(); ++i)
        RegisterSlot("SetParamValue_" + std::to_string(i), std::function<void()>([this, i] { SetParamValue(i); }));
    RegisterSlot("ConvertAndSignalParam", std::function<void()>([this] { ConvertAndSignalParam(); }));
}

std::unique_ptr<DiscreteParamConverter> DiscreteParamConverter::Create(const XmlTools::Node* node,
                                                                       const std::string& title, UI::UIBuilder& builder)
{
    // The parameters first, then the type and children, the flag, and last the connections.
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    // Of several parameters the first is converted.
    if (ids.empty())
        VELORAN_THROW(title + ": a discrete_param_converter needs a parameter");
    ConverterValueType type = ConverterValueType::kString;
    std::vector<ConverterChild> children;
    GetTypeAndChildrenInfo(node, title, builder, "discrete_param_converter", type, children);
    auto converter = std::make_unique<DiscreteParamConverter>(builder.GetBuildContext().mControllerGenerator,
                                                              ids.front(), title, type, std::move(children));
    // Set before the connections are made, so that the first signals already follow it.
    converter->SetSignalOnParamChanged(
        ActionSupport::BoolAttribute(node, "signal_on_param_changed", title, builder, true));
    ConnectFromXml(*converter, node, title, builder);
    return converter;
}

void DiscreteParamConverter::UpdateViewFromModel(std::uint32_t)
{
    // With the flag off, a parameter change emits nothing, but the ConvertAndSignalParam slot
    // still does so on request.
    if (mSignalOnParamChanged)
        ConvertAndSignalParam();
}

void DiscreteParamConverter::onAllGUILoaded()
{
    // Sends the starting value once the interface is loaded, by the same path as a change, so the
    // flag holds here too.
    UpdateViewFromModel(mParamId);
}

void DiscreteParamConverter::ConvertAndSignalParam()
{
    // The parameter's current step is the index into the table: at step 2 the third child is
    // emitted.
    Convert(ActionSupport::StepOf(GetParameterController(mParamId)));
}

// Sets the parameter to a step. The index counts the parameter's steps, not the stored values: in
// an int table of 10, 20, 30, index 1 chooses the step that emits 20.
void DiscreteParamConverter::SetParamValue(int index)
{
    const std::int32_t steps = GetParameterController(mParamId).GetParamNbDiscreteValues();
    // Dropped, not held at the ends, so a wrong index leaves the parameter as it was.
    if (index < 0 || index >= steps)
        return;
    // The converter's own update is not run: the edit emits nothing by itself.
    ActionSupport::EditValue(*this, mParamId, ActionSupport::ValueOfStep(index, steps), false);
}

// ---- Constant converter -----------------------------------------------------------------

std::unique_ptr<DiscreteConstantConverter> DiscreteConstantConverter::Create(const XmlTools::Node* node,
                                                                             const std::string& title,
                                                                             UI::UIBuilder& builder)
{
    ConverterValueType type = ConverterValueType::kString;
    std::vector<ConverterChild> children;
    GetTypeAndChildrenInfo(node, title, builder, "discrete_constant_converter", type, children);
    // Counted before the move in the next statement, after which children can no longer be relied
    // on.
    const int count = static_cast<int>(children.size());
    auto converter = std::make_unique<DiscreteConstantConverter>(title, type, std::move(children));
    const int constant = UI::GetRequiredAttributeAs<int>("constant", node, nullptr,
                                                         builder.GetBuildContext().mNumericConstants, title, count);
    // The constant is an index, so 0 is valid and stands for the first child.
    if (constant < 0)
        VELORAN_THROW(title + ": attribute " + "constant" + " must be positive.");
    // Must be set before ConnectFromXml, because connecting the output already converts this
    // index.
    converter->mConstant = constant;
    ConnectFromXml(*converter, node, title, builder);
    return converter;
}

// Emits straight after connecting, as a constant has no later change that would bring the value to
// the destination. An index beyond the table emits nothing, except that a string converter with no
// children sends the number as text.
bool DiscreteConstantConverter::ConnectOutput(UI::Slots& destination, const std::string& slotText)
{
    // A failed connection emits nothing, and the false result makes ConnectFromXml throw.
    if (!DiscreteSignalConverter::ConnectOutput(destination, slotText))
        return false;
    Convert(mConstant);
    return true;
}
} // namespace Veloran::JuceVeloranLib
