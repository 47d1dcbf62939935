/*
 * Turns nested XML into a tree of parameter ids and signals the id that the selectors' current
 * steps lead to. ReadChoice and ReadSubChoices call each other down the tree and collect the
 * selectors' ids on the way; Create passes those ids to the base as the parameters to follow and
 * checks the tree before handing the chooser out.
 */
#include "juceveloranlib/src/widgets/instrument/ParamChooser.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"


namespace Veloran::JuceVeloranLib::Quillon
{
namespace
{
std::int32_t LookUp(const std::string& title, const std::string& name, UI::UIBuilderContext& context)
{
    bool internal = false;
    const std::uint32_t id =
        context.mParamIdLookup ? context.mParamIdLookup(title, name, internal) : UI::IParameterController::kNoParam;
    // An unknown name would leave a selector unbound and its steps read from another parameter.
    if (id == UI::IParameterController::kNoParam)
        VELORAN_THROW("[ParamChooser] Unknown parameter " + name + " [" + title + "]");
    return static_cast<std::int32_t>(id);
}
} // namespace

void ParamChoice::ReadChoice(const XmlTools::Node* node, const std::string& title, UI::UIBuilderContext& context,
                             ParamChoice& choice, std::vector<std::uint32_t>& ids)
{
    const std::string name = UI::GetRequiredAttribute("param", node, nullptr, context.mStringConstants);
    choice.param = LookUp(title, name, context);
    // Pushed before the children are read, which puts an outer selector ahead of those nested in
    // it.
    ids.push_back(static_cast<std::uint32_t>(choice.param));
    ReadSubChoices(node, title, context, choice, ids);
}

void ParamChoice::ReadSubChoices(const XmlTools::Node* node, const std::string& title, UI::UIBuilderContext& context,
                                 ParamChoice& parent, std::vector<std::uint32_t>& ids)
{
    UI::ForEachChildNode(node, context, [&](const XmlTools::Node* child) {
        const std::string_view element = UI::NameOf(child);
        ParamChoice sub;
        // A final parameter's id stays out of ids, since its value has no say in which choice is
        // selected.
        if (element == "param")
            sub.param =
                LookUp(title, UI::GetRequiredAttribute("name", child, nullptr, context.mStringConstants), context);
        else if (element == "choice")
            ReadChoice(child, title, context, sub, ids);
        else
            VELORAN_THROW("[ParamChooser] Unknown choice node [" + title + "]");
        // The child's position is the step that selects it, so the order in the XML matters.
        parent.subChoices.push_back(std::move(sub));
    });
}

ParamChooser::ParamChooser(UI::IParameterControllerGenerator* generator, const std::string& title,
                           const std::vector<std::uint32_t>& ids, ParamChoice root, std::int32_t signalIndex)
    : IViewControlled(generator, ids, nullptr), NonVisualAction(title), ParamChoiceHandler<ParamChooser>(title),
      mSignalIndex(signalIndex)
{
    // The tree belongs to the handler base, whose constructor takes just the title.
    mRootChoice = std::move(root);
    RegisterSignal("NewParamId", &mNewParamId);
}

std::unique_ptr<ParamChooser> ParamChooser::Create(const XmlTools::Node* node, const std::string& title,
                                                   UI::UIBuilder& builder)
{
    ParamChoice root;
    std::vector<std::uint32_t> ids;
    ParamChoice::ReadChoice(node, title, builder.GetBuildContext(), root, ids);
    const auto index = UI::GetOwnedAttributeOrDefault(title, "index-to-signal", node, nullptr, 0,
                                                      builder.GetBuildContext().mNumericConstants);
    auto chooser =
        std::make_unique<ParamChooser>(builder.GetBuildContext().mControllerGenerator, title, ids, root, index);
    // The check asks the chooser for its controllers and so needs it constructed; when it throws,
    // the unique_ptr frees the chooser.
    chooser->checkSubChoices(chooser->mRootChoice);
    return chooser;
}

void ParamChooser::UpdateViewFromModel(std::uint32_t)
{
    // The changed id is ignored and the walk starts at the root, so a selector off the current
    // path repeats the id already sent.
    const ParamChoice& selected = GetSelectedChoice(mRootChoice);
    UI::EmitSignal(&mNewParamId, mSignalIndex, selected.param);
}
} // namespace Veloran::JuceVeloranLib::Quillon
