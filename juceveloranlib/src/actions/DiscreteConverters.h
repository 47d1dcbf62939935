#pragma once

#include "juceveloranlib/src/actions/ActionSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The kind of value a discrete converter emits, chosen by "type".
enum class ConverterValueType
{
    kString = 0,
    kColor = 1,
    kInt = 2,
    kDouble = 3,
    kStringInt = 4,
    kIntInt = 5,
    kDoubleDouble = 6,
};

// One table entry of a converter; the fields its type does not use stay empty.
struct ConverterChild
{
    std::string mText;
    // Eight upper-case hexadecimal digits: alpha, red, green, blue.
    std::string mColour;
    int mInt1 = 0;
    int mInt2 = 0;
    double mDouble1 = 0.0;
    double mDouble2 = 0.0;
    bool mIgnored = false;
};

// Turns an index that arrives on a signal into the typed value of its table
// entry and emits it ("discrete_signal_converter").
class DiscreteSignalConverter : public UI::Signals, public UI::Slots, public NonVisualAction
{
public:
    DiscreteSignalConverter(const std::string& title, ConverterValueType type, std::vector<ConverterChild> children);
    ~DiscreteSignalConverter() override;

    static std::unique_ptr<DiscreteSignalConverter> Create(const XmlTools::Node* node, const std::string& title,
                                                           UI::UIBuilder& builder);
    // Reads "type" and the "child" elements; element names the messages.
    static void GetTypeAndChildrenInfo(const XmlTools::Node* node, const std::string& title, UI::UIBuilder& builder,
                                       const std::string& element, ConverterValueType& type,
                                       std::vector<ConverterChild>& children);
    static const char* GetSignalName(ConverterValueType type);
    // Connects the source's signal and this converter's output as the GUI XML says ("src"/"signal", "dest"/"slot").
    static void ConnectFromXml(DiscreteSignalConverter& converter, const XmlTools::Node* node, const std::string& title,
                               UI::UIBuilder& builder);

    // A void signal drives "ConvertVoid", any other "Convert".
    virtual bool ConnectInput(UI::Signals& source, const std::string& signalName);
    virtual bool ConnectOutput(UI::Slots& destination, const std::string& slotText);

    void Convert(int index);
    void ConvertAll();
    void ChangeChildValue(int index, const std::string* text, int value);

    const std::vector<ConverterChild>& GetChildren() const { return mChildren; }

protected:
    void SetChildren(std::vector<ConverterChild> children) { mChildren = std::move(children); }

private:
    ConverterValueType mType;
    std::vector<ConverterChild> mChildren;
    UI::SignalType<UI::e_void_string> mStringChanged;
    UI::SignalType<UI::e_void_string> mColorChanged;
    UI::SignalType<UI::e_void_int> mIntChanged;
    UI::SignalType<UI::e_void_double> mDoubleChanged;
    UI::SignalType<UI::e_void_string_int> mStringIntChanged;
    UI::SignalType<UI::e_void_int_int> mIntIntChanged;
    UI::SignalType<UI::e_void_double_double> mDoubleDoubleChanged;
};

// Converts the current step of one discrete parameter, and sets the
// parameter from an index ("discrete_param_converter").
class DiscreteParamConverter : public UI::IViewControlled, public DiscreteSignalConverter
{
public:
    DiscreteParamConverter(UI::IParameterControllerGenerator* generator, std::uint32_t paramId,
                           const std::string& title, ConverterValueType type, std::vector<ConverterChild> children);

    static std::unique_ptr<DiscreteParamConverter> Create(const XmlTools::Node* node, const std::string& title,
                                                          UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void onAllGUILoaded() override;

    void SetParamValue(int index);
    void ConvertAndSignalParam();
    void SetSignalOnParamChanged(bool on) { mSignalOnParamChanged = on; }

private:
    std::uint32_t mParamId;
    bool mSignalOnParamChanged = true;
};

// Emits one fixed entry of its table once, when its output is connected
// ("discrete_constant_converter").
class DiscreteConstantConverter : public DiscreteSignalConverter
{
public:
    using DiscreteSignalConverter::DiscreteSignalConverter;

    static std::unique_ptr<DiscreteConstantConverter> Create(const XmlTools::Node* node, const std::string& title,
                                                             UI::UIBuilder& builder);

    bool ConnectOutput(UI::Slots& destination, const std::string& slotText) override;

private:
    int mConstant = -1;
};
} // namespace Veloran::JuceVeloranLib
