#pragma once

#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureAttributeCheck.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;

namespace SliderComposition
{
// Puts the main parameter first in the bound list (with an empty title).
void PutMainParameterFirst(DeclarativeUI::ParametersAttributes& params);
// Binding steps of every composed slider: parameter attributes, MIDI learn
// and the parameter tooltip.
void CompleteBinding(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midiManager,
                     DeclarativeUI::UIBuilderContext& context, const DeclarativeUI::ParametersAttributes& params,
                     ISlider& slider);
// Marks the tooltip entry of the active parameter as highlighted.
void HighlightActive(std::vector<DeclarativeUI::ParamTooltipInfo>& list, std::uint32_t activeParamId);
constexpr std::int32_t kHighlightedFlag = 1;
// The flags of the composed types' "type" declaration: read only (1) and not copied.
constexpr std::uint32_t kTypeAttributeFlags = 1u | kAttributeNotCopied;
} // namespace SliderComposition

// A feature-set tag: the "type" text that selects the set in GUI XML.
// struct MySet { static constexpr std::string_view kName = "myset"; };

// One slider view combined with the features of one feature set. Bases:
// the view, then the features in the set's order; construction in that
// order, destruction the other way. Each combined operation asks the view
// and the features as the hook table of SliderFeature.h says. Message thread.
template <class View, class FeatureSet, class... Features>
class SliderComposer : public View, public Features...
{
    static_assert(std::is_base_of_v<ISlider, View>, "a slider view derives from ISlider");
    static_assert((std::is_base_of_v<SliderFeature, Features> && ...), "a feature derives from SliderFeature");
    static_assert(((Features::kHooks == SliderHooks::Detected<Features>()) && ...),
                  "a feature's kHooks must list exactly the hooks it defines");

public:
    SliderComposer(const std::string& name, const ISliderAttribute& record,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids)
        : View(name, record, generator, ids), Features()...
    {}
    // Features let go of what they hold on other parameters while the slider is whole.
    ~SliderComposer() override { (ReleaseOf<Features>(), ...); }

    // Creates the slider of an element; a throw on the way leaves nothing built.
    static std::unique_ptr<SliderComposer> Create(const XmlTools::Node* node, const std::string& name,
                                                  IMidiAssignmentManager* midiManager,
                                                  DeclarativeUI::UIBuilderContext& context)
    {
        DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
        SliderComposition::PutMainParameterFirst(params);
        ISliderAttribute record;
        ISlider::GetSliderAttribute(node, context, record);
        auto slider = std::make_unique<SliderComposer>(name, record, context.mControllerGenerator, params.mIds);
        SliderComposition::CompleteBinding(node, name, midiManager, context, params, *slider);
        slider->InitFromAttributes(node, context);
        const SliderFeatureInit init{node, name, context, params};
        (slider->template InitFeature<Features>(init), ...);
        FeatureAttributeCheck::ReportUndeclared(node, name, slider->GetAttributeDefinitions(), ReadAttributes());
        slider->UpdateViewFromModel(slider->MainParamId());
        return slider;
    }

    static AttributeDefinitions BuildAttributes(const AttributeDefinitions& viewSchema)
    {
        AttributeDefinitions schema = viewSchema;
        // Named after the view's element, also where the view borrows another's table.
        if constexpr (!kSliderViewName<View>.empty())
            schema.mKindName = std::string(kSliderViewName<View>);
        AttributesHolder::DeclareAttribute(schema, "type", AttributeValue(std::string(FeatureSet::kName)));
        // Read only, and never copied onto a duplicate: the type is the class.
        schema.mDefinitions.at("type").mFlags |= SliderComposition::kTypeAttributeFlags;
        (AddFeatureAttributes<Features>(schema), ...);
        return schema;
    }

    const AttributeDefinitions& GetAttributeDefinitions() const override
    {
        static const AttributeDefinitions kSchema = BuildAttributes(View::GetAttributeDefinitions());
        return kSchema;
    }

    ISlider& GetSlider() override { return *this; }
    const ISlider& GetSlider() const override { return *this; }

    bool hitTest(int x, int y) override
    {
        if (this->mIgnoreAlphaHitTest)
            return true;
        // Every participant is asked, whatever the answers before it.
        bool hit = View::hitTest(x, y);
        ((hit = HitTestOf<Features>(x, y) && hit), ...);
        return hit;
    }

    void PaintBackground(juce::Graphics& g) override
    {
        if (this->mFeatureDisplayState != 1)
            View::PaintBackground(g);
        (PaintOf<Features>(g), ...);
    }

    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId) override
    {
        if (!this->IsDragEnabled())
            return View::OnMouseAction(phase, event, paramId);
        if ((MouseActionOf<Features>(phase, event, paramId) || ...))
            return true;
        return View::OnMouseAction(phase, event, paramId);
    }

    bool OnMouseWheel(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel,
                      std::uint32_t& paramId) override
    {
        return (MouseWheelOf<Features>(event, wheel, paramId) || ...);
    }

    float GetDragSensitivity(const juce::MouseEvent& event, std::uint32_t paramId) override
    {
        // 1000 and NaN are no opinion: a NaN must never become the drag's rate.
        float answer = ISlider::kNoSensitivity;
        const auto opinion = [&answer](float s) {
            if (s == ISlider::kNoSensitivity || std::isnan(s))
                return false;
            answer = s;
            return true;
        };
        static_cast<void>((opinion(SensitivityOf<Features>(event, paramId)) || ...));
        return answer;
    }

    ComputedValue ComputeNewValue(float value, float delta, std::uint32_t paramId) override
    {
        // -1 and NaN are no opinion: a NaN must never reach the parameter.
        ComputedValue answer;
        const auto opinion = [&answer](const ComputedValue& v) {
            if (v.mValue == ISlider::kNoValue || std::isnan(v.mValue))
                return false;
            answer = v;
            return true;
        };
        if ((opinion(NewValueOf<Features>(value, delta, paramId)) || ...))
            return answer;
        return {value + delta, false};
    }

    void UpdateViewFromModel(std::uint32_t paramId) override
    {
        View::UpdateViewFromModel(paramId);
        (UpdateOf<Features>(paramId), ...);
    }

    void SetGhostValue(std::uint32_t paramId, float value) override
    {
        View::SetGhostValue(paramId, value);
        (GhostOf<Features>(paramId, value), ...);
    }

    void CollectParamNames(std::vector<DeclarativeUI::ParamTooltipInfo>& list) override
    {
        View::CollectParamNames(list);
        (CollectOf<Features>(list), ...);
        SliderComposition::HighlightActive(list, this->mActiveParamId);
    }

    // What the features read without declaring it in the schema.
    static std::vector<std::string_view> ReadAttributes()
    {
        std::vector<std::string_view> names;
        (AppendReadAttributes<Features>(names), ...);
        return names;
    }

private:
    template <class F>
    static void AppendReadAttributes(std::vector<std::string_view>& names)
    {
        if constexpr (requires { F::kReadAttributes; })
            names.insert(names.end(), std::begin(F::kReadAttributes), std::end(F::kReadAttributes));
    }
    template <class F>
    void InitFeature(const SliderFeatureInit& init)
    {
        if constexpr (SliderHooks::HasInit<F>)
            F::Init(init);
    }
    template <class F>
    static void AddFeatureAttributes(AttributeDefinitions& schema)
    {
        if constexpr (SliderHooks::HasAddAttributes<F>)
            F::AddAttributes(schema);
    }
    template <class F>
    bool HitTestOf(int x, int y)
    {
        if constexpr (SliderHooks::HasHitTest<F>)
            return F::HitTest(x, y);
        else
            return true;
    }
    template <class F>
    void PaintOf(juce::Graphics& g)
    {
        if constexpr (SliderHooks::HasPaint<F>)
            F::Paint(g);
    }
    template <class F>
    bool MouseActionOf(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId)
    {
        if constexpr (SliderHooks::HasOnMouseAction<F>)
            return F::OnMouseAction(phase, event, paramId);
        else
            return false;
    }
    template <class F>
    bool MouseWheelOf(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel, std::uint32_t& paramId)
    {
        if constexpr (SliderHooks::HasOnMouseWheel<F>)
            return F::OnMouseWheel(event, wheel, paramId);
        else
            return false;
    }
    template <class F>
    float SensitivityOf(const juce::MouseEvent& event, std::uint32_t paramId)
    {
        if constexpr (SliderHooks::HasGetDragSensitivity<F>)
            return F::GetDragSensitivity(event, paramId);
        else
            return ISlider::kNoSensitivity;
    }
    template <class F>
    ComputedValue NewValueOf(float value, float delta, std::uint32_t paramId)
    {
        if constexpr (SliderHooks::HasComputeNewValue<F>)
            return F::ComputeNewValue(value, delta, paramId);
        else
            return ComputedValue{};
    }
    template <class F>
    void UpdateOf(std::uint32_t paramId)
    {
        if constexpr (SliderHooks::HasUpdateViewFromModel<F>)
            F::UpdateViewFromModel(paramId);
    }
    template <class F>
    void GhostOf(std::uint32_t paramId, float value)
    {
        if constexpr (SliderHooks::HasSetGhostValue<F>)
            F::SetGhostValue(paramId, value);
    }
    template <class F>
    void ReleaseOf()
    {
        if constexpr (SliderHooks::HasRelease<F>)
            F::Release();
    }
    template <class F>
    void CollectOf(std::vector<DeclarativeUI::ParamTooltipInfo>& list)
    {
        if constexpr (SliderHooks::HasCollectParamNames<F>)
            F::CollectParamNames(list);
    }
};
} // namespace Veloran::JuceVeloranLib
