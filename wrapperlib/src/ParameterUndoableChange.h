#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/UndoableChange.h"

#include <string>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
}

namespace Veloran::WrapperLib
{
class IParamManager;

// Answers the component's current preset manager (none before it exists).
// Asked at every undo and redo, since the component may replace its manager.
class IPresetManagerProvider
{
public:
    virtual JuceVeloranLib::IPresetManager* GetPresetManager() = 0;

protected:
    ~IPresetManagerProvider() = default;
};

// An edit of one parameter: undo and redo write the value before or after
// through the component as the plug-in's own edit (change source 2, which the
// component never records again).
class ParameterUndoableChange : public UndoableChange
{
public:
    ParameterUndoableChange(ParamId id, ParamValue before, ParamValue after, IParamManager& component,
                            IPresetManagerProvider* presetManagerProvider = nullptr);

    bool Redo() override;
    bool Undo() override;
    // Takes over the later value of a change of the same parameter.
    bool MergeWith(UndoableChange& other) override;
    bool IsNoOp() const override;

    // "<name> : <text before> > <text after>", or "<name> modified" for data.
    void UpdateName();


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Apply(const ParamValue& value);
    std::string ValueText(float normalized);

    ParamId mParamId;
    ParamValue mValueBefore;
    ParamValue mValueAfter;
    IParamManager* mComponent;
    IPresetManagerProvider* mPresetManagerProvider;
};
} // namespace Veloran::WrapperLib
