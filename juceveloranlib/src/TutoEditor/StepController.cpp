#include "juceveloranlib/src/TutoEditor/StepController.h"

#include "basictools/Log.h"

#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib::TutoEditor
{
namespace
{
constexpr const char* kChannel = "gui";

std::string ValueOf(const XmlTools::Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find(';', start);
        names.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return names;
        start = end + 1;
    }
}

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
    {
        if (name.empty())
            continue;
        if (!text.empty())
            text += ';';
        text += name;
    }
    return text;
}

const char* SlotName(std::int32_t code)
{
    switch (code)
    {
    case kSlotSwitchOn:
        return "SwitchOn";
    case kSlotSwitchOff:
        return "SwitchOff";
    default:
        return nullptr;
    }
}

std::int32_t SlotCode(const std::string& name)
{
    if (name == "SwitchOn")
        return kSlotSwitchOn;
    if (name == "SwitchOff")
        return kSlotSwitchOff;
    return 0;
}

void SetValue(XmlTools::Document& document, XmlTools::Attribute* attribute, const std::string& value)
{
    char* const copy = document.allocate_string(nullptr, value.size() + 1);
    std::memcpy(copy, value.data(), value.size());
    copy[value.size()] = '\0';
    attribute->value(copy, value.size());
}

void RemoveChildren(XmlTools::Node* element, const char* name)
{
    for (XmlTools::Node* child = element->first_node(); child != nullptr;)
    {
        XmlTools::Node* next = child->next_sibling();
        if (child->type() == rapidxml::node_element && XmlTools::NameOf(child) == name)
            element->remove_node(child);
        child = next;
    }
}

// Replaces the attribute's value, or inserts it before "text" (appended
// when there is none) unless the text is empty.
void WriteNames(XmlTools::Document& document, XmlTools::Node* element, const char* name, const std::string& text)
{
    if (XmlTools::Attribute* attribute = element->first_attribute(name))
    {
        SetValue(document, attribute, text);
        return;
    }
    if (text.empty())
        return;
    XmlTools::Attribute* made = XmlTools::AddAttribute(document, nullptr, name, text);
    if (XmlTools::Attribute* before = element->first_attribute("text"))
        element->insert_attribute(before, made);
    else
        element->append_attribute(made);
}
} // namespace

StepController::StepController(std::int32_t id, XmlTools::Node* element, ScaleSource scale)
    : mId(id), mNode(element), mScale(std::move(scale))
{
    if (const XmlTools::Attribute* listeners = element->first_attribute("listeners"))
        mListeners = SplitNames(ValueOf(listeners));
    if (const XmlTools::Attribute* components = element->first_attribute("components"))
        mComponents = SplitNames(ValueOf(components));
    if (const XmlTools::Attribute* focus = element->first_attribute("focus"))
    {
        const XmlTools::Attribute* cond = element->first_attribute("cond");
        if (cond == nullptr)
            mComponents = SplitNames(ValueOf(focus));
        else if (cond->value_size() > 0)
            mListeners = SplitNames(ValueOf(focus));
    }
    if (XmlTools::Attribute* text = element->first_attribute("text"))
    {
        mTexts.push_back({static_cast<std::int32_t>(TutoTextStyle::kBody), ValueOf(text)});
        element->remove_attribute(text);
    }
    if (const XmlTools::Attribute* title = element->first_attribute("title"))
        mTitle = ValueOf(title);
    if (const XmlTools::Attribute* preset = element->first_attribute("preset"))
        mPreset = ValueOf(preset);

    for (const XmlTools::Node* body = XmlTools::FirstChildElement(element, "body"); body != nullptr;
         body = XmlTools::NextSiblingElement(body, "body"))
    {
        const XmlTools::Attribute* style = body->first_attribute("style");
        if (style == nullptr)
            continue;
        const std::int32_t code = TutoTextStyleFromName(ValueOf(style));
        if (code < 0)
        {
            VLOG(kChannel, kLogWarning, "[StepController::StepController] Style not found : ", ValueOf(style));
            continue;
        }
        const XmlTools::Attribute* text =
            body->first_attribute(code == static_cast<std::int32_t>(TutoTextStyle::kImage) ? "path" : "text");
        if (text != nullptr)
            mTexts.push_back({code, ValueOf(text)});
    }

    const float s = Scale();
    for (const XmlTools::Node* zone = XmlTools::FirstChildElement(element, "zone"); zone != nullptr;
         zone = XmlTools::NextSiblingElement(zone, "zone"))
    {
        const XmlTools::Attribute* x = zone->first_attribute("x");
        const XmlTools::Attribute* y = zone->first_attribute("y");
        const XmlTools::Attribute* w = zone->first_attribute("w");
        const XmlTools::Attribute* h = zone->first_attribute("h");
        if (x == nullptr || y == nullptr || w == nullptr || h == nullptr)
            continue;
        const float left = static_cast<float>(std::stoi(ValueOf(x))) * s;
        const float top = static_cast<float>(std::stoi(ValueOf(y))) * s;
        const float right = left + static_cast<float>(std::stoi(ValueOf(w))) * s;
        const float bottom = top + static_cast<float>(std::stoi(ValueOf(h))) * s;
        TutoZone entry;
        if (const XmlTools::Attribute* zoneId = zone->first_attribute("id"))
            entry.mId = ValueOf(zoneId);
        entry.mX = static_cast<std::int32_t>(std::floor(left));
        entry.mY = static_cast<std::int32_t>(std::floor(top));
        entry.mW = static_cast<std::int32_t>(std::ceil(right)) - entry.mX;
        entry.mH = static_cast<std::int32_t>(std::ceil(bottom)) - entry.mY;
        mZones.push_back(entry);
    }

    mSignals.clear();
    for (const XmlTools::Node* signal = XmlTools::FirstChildElement(element, "signal"); signal != nullptr;
         signal = XmlTools::NextSiblingElement(signal, "signal"))
    {
        const XmlTools::Attribute* dest = signal->first_attribute("dest");
        const XmlTools::Attribute* slot = signal->first_attribute("slot");
        if (dest == nullptr || slot == nullptr)
            continue;
        const std::int32_t code = SlotCode(ValueOf(slot));
        if (code == 0)
        {
            VLOG(kChannel, kLogWarning, "[StepController::StepController] slot not found : ", ValueOf(slot));
            continue;
        }
        mSignals[ValueOf(dest)] = code;
    }
}

StepController::StepController(std::int32_t id, XmlTools::Document& document, ScaleSource scale)
    : mId(id), mTitle("No Title"), mScale(std::move(scale))
{
    mNode = XmlTools::AddChildNode(document, "screen", nullptr);
    XmlTools::AddAttribute(document, mNode, "cond", "next");
    XmlTools::AddAttribute(document, mNode, "components", "");
    XmlTools::AddAttribute(document, mNode, "title", mTitle);
}

float StepController::Scale() const
{
    const float scale = mScale ? mScale() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

void StepController::WriteComponentsAndListeners(XmlTools::Document& document)
{
    if (mNode == nullptr)
        return;
    if (XmlTools::Attribute* focus = mNode->first_attribute("focus"))
        mNode->remove_attribute(focus);
    WriteNames(document, mNode, "components", JoinNames(mComponents));
    WriteNames(document, mNode, "listeners", JoinNames(mListeners));

    RemoveChildren(mNode, "signal");
    for (const auto& [dest, code] : mSignals)
    {
        const char* slot = SlotName(code);
        if (slot == nullptr)
        {
            VLOG(kChannel, kLogWarning, "[StepController::WriteComponentsAndListeners] Slot not found : ", code);
            continue;
        }
        XmlTools::Node* signal = XmlTools::AddChildNode(document, "signal", mNode);
        XmlTools::AddAttribute(document, signal, "dest", dest);
        XmlTools::AddAttribute(document, signal, "slot", slot);
        XmlTools::AddAttribute(document, signal, "value", "1");
    }

    RemoveChildren(mNode, "body");
    const std::vector<std::string>& styles = TutoTextStyleNames();
    for (const TutorialText& text : mTexts)
    {
        if (text.mStyle < 0 || static_cast<std::size_t>(text.mStyle) >= styles.size())
        {
            VLOG(kChannel, kLogWarning,
                 "[StepController::WriteComponentsAndListeners] Style not found : ", text.mStyle);
            continue;
        }
        XmlTools::Node* body = XmlTools::AddChildNode(document, "body", mNode);
        const bool image = text.mStyle == static_cast<std::int32_t>(TutoTextStyle::kImage);
        XmlTools::AddAttribute(document, body, image ? "path" : "text", text.mText);
        XmlTools::AddAttribute(document, body, "style", styles[static_cast<std::size_t>(text.mStyle)]);
    }

    RemoveChildren(mNode, "zone");
    const float inverse = 1.0f / Scale();
    const auto unscaled = [inverse](std::int32_t value) {
        return std::to_string(static_cast<std::int32_t>(static_cast<float>(value) * inverse));
    };
    for (const TutoZone& zone : mZones)
    {
        XmlTools::Node* element = XmlTools::AddChildNode(document, "zone", mNode);
        XmlTools::AddAttribute(document, element, "x", unscaled(zone.mX));
        XmlTools::AddAttribute(document, element, "y", unscaled(zone.mY));
        XmlTools::AddAttribute(document, element, "w", unscaled(zone.mW));
        XmlTools::AddAttribute(document, element, "h", unscaled(zone.mH));
        XmlTools::AddAttribute(document, element, "id", zone.mId);
    }
}

void StepController::SetPreset(const std::string& path, XmlTools::Document& document)
{
    if (mNode == nullptr)
        return;
    mPreset = path;
    XmlTools::Attribute* attribute = mNode->first_attribute("preset");
    if (attribute == nullptr)
    {
        if (path.empty())
            return;
        attribute = XmlTools::AddAttribute(document, mNode, "preset", "");
    }
    SetValue(document, attribute, path);
}
} // namespace Veloran::JuceVeloranLib::TutoEditor
