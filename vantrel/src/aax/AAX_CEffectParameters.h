#pragma once

// The base of an effect's parameters object: the host's controller,
// automation and transport, the parameter manager, the packet dispatcher and
// the controls-state chunk ('elck'). A plug-in derives from it and creates its
// parameters in EffectInit.

#include "vantrel/src/aax/AAX_CChunkDataParser.h"
#include "vantrel/src/aax/AAX_CPacketDispatcher.h"
#include "vantrel/src/aax/AAX_CParameterManager.h"
#include "vantrel/src/aax/AAX_Interfaces.h"

#include <atomic>

class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    AAX_CEffectParameters();
    ~AAX_CEffectParameters() override;
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    AAX_Result Initialize(IACFUnknown* controller) override;
    AAX_Result Uninitialize() override;

    AAX_Result GetNumberOfParameters(std::int32_t* count) const override;
    AAX_Result GetParameterIDFromIndex(std::int32_t index, std::string* id) const override;
    AAX_Result GetParameterName(AAX_CParamID id, std::string* name) const override;
    AAX_Result GetParameterIsAutomatable(AAX_CParamID id, bool* automatable) const override;
    AAX_Result GetParameterNumberOfSteps(AAX_CParamID id, std::int32_t* steps) const override;
    AAX_Result GetParameterType(AAX_CParamID id, AAX_EParameterType* type) const override;
    AAX_Result GetParameterValueString(AAX_CParamID id, std::string* text) const override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const override;
    AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value) override;
    AAX_Result TouchParameter(AAX_CParamID id) override;
    AAX_Result ReleaseParameter(AAX_CParamID id) override;

    AAX_Result GenerateCoefficients() override;
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, std::uint32_t size) const override;

    AAX_Result GetNumberOfChunks(std::int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const override;
    // Restores the parameters from a controls-state chunk, all or none.
    AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
    AAX_Result TimerWakeup() override { return AAX_SUCCESS; }

    AAX_IController* Controller() const { return mController; }

protected:
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

    // The controls-state data of every parameter, built for the chunk: its size.
    std::int32_t BuildChunkData() const;
    // Copies the last built data into the chunk and sets its size; false when
    // the chunk's size (the room the host gave) is smaller.
    bool GetChunkData(AAX_SPlugInChunk* chunk) const;

    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;
    mutable AAX_CChunkDataParser mChunkParser;
    std::atomic<std::int32_t> mNumPlugInChanges{0};

private:
    mutable std::int32_t mControlsStateSize = -1;
    AAX_IController* mController = nullptr;
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr;
    AAX_ITransport* mTransport = nullptr;
};
