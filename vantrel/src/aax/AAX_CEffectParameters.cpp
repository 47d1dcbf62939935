/*
 * Carries out the host's requests on an effect's parameters and saves and restores them as one
 * chunk. A new value enters through SetParameterNormalizedValue, goes to the host's automation
 * when there is a delegate, and is stored by UpdateParameterNormalizedValue, which also marks its
 * packets; GenerateCoefficients sends the marked ones. Initialize must come first, since it
 * connects the manager and the dispatcher. For saving, GetChunkSize must come before GetChunk:
 * both rebuild the data, and the two sizes must agree.
 */
#include "vantrel/src/aax/AAX_CEffectParameters.h"

#include <cstring>
#include <limits>

AAX_CEffectParameters::AAX_CEffectParameters() = default;

AAX_CEffectParameters::~AAX_CEffectParameters()
{
    mParameterManager.SetAutomationDelegate(nullptr);
}

AAX_Result AAX_CEffectParameters::Initialize(IACFUnknown* controller)
{
    // Without a controller the interface pointers stay null: values are then stored directly and
    // Dispatch answers an error.
    if (controller != nullptr)
    {
        mController = static_cast<AAX_IController*>(controller->QueryInterface(IID_AAX_IController));
        mAutomationDelegate =
            static_cast<AAX_IAutomationDelegate*>(controller->QueryInterface(IID_AAX_IAutomationDelegate));
        mTransport = static_cast<AAX_ITransport*>(controller->QueryInterface(IID_AAX_ITransport));
    }
    mParameterManager.SetAutomationDelegate(mAutomationDelegate);
    mPacketDispatcher.Initialize(mController, &mParameterManager);
    // EffectInit runs last, so that a parameter added there gets the delegate from the manager at
    // once.
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // From here on values are stored directly, and touch and release do nothing, because neither
    // this object nor its parameters know a delegate.
    mParameterManager.SetAutomationDelegate(nullptr);
    mAutomationDelegate = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(std::int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(std::int32_t index, std::string* id) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
    if (parameter == nullptr || id == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    *id = parameter->Identifier();
    return AAX_SUCCESS;
}

// Declares the local parameter and returns from the calling method when id is null or unknown. The
// getters that use it accept a null output pointer and then merely tell whether the identifier
// exists.
#define VANTREL_FIND_PARAMETER(id)                                                                                     \
    const AAX_IParameter* parameter = (id) != nullptr ? mParameterManager.GetParameterByID(id) : nullptr;              \
    if (parameter == nullptr)                                                                                          \
        return AAX_ERROR_INVALID_PARAMETER_ID;

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID id, std::string* name) const
{
    VANTREL_FIND_PARAMETER(id)
    if (name != nullptr)
        *name = parameter->Name();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID id, bool* automatable) const
{
    VANTREL_FIND_PARAMETER(id)
    if (automatable != nullptr)
        *automatable = parameter->Automatable();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID id, std::int32_t* steps) const
{
    VANTREL_FIND_PARAMETER(id)
    if (steps != nullptr)
        *steps = static_cast<std::int32_t>(parameter->GetNumberOfSteps());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID id, AAX_EParameterType* type) const
{
    VANTREL_FIND_PARAMETER(id)
    if (type != nullptr)
        *type = parameter->GetType();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID id, std::string* text) const
{
    VANTREL_FIND_PARAMETER(id)
    if (text != nullptr)
        *text = parameter->GetValueString();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID id, double* value) const
{
    VANTREL_FIND_PARAMETER(id)
    if (value != nullptr)
        *value = parameter->GetNormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID id, double value)
{
    AAX_IParameter* parameter = id != nullptr ? mParameterManager.GetParameterByID(id) : nullptr;
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // With automation the value is only requested here; the stored one stays as it is until
    // UpdateParameterNormalizedValue is called.
    if (mAutomationDelegate != nullptr)
        return mAutomationDelegate->PostSetValueRequest(id, value);
    return UpdateParameterNormalizedValue(id, value);
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value)
{
    AAX_IParameter* parameter = id != nullptr ? mParameterManager.GetParameterByID(id) : nullptr;
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    const double old = parameter->GetNormalizedValue();
    // The value is stored before the packets are marked. The other way round, a dispatch between
    // the two steps could clear the mark, send the old value and leave the new one unsent until
    // the next change.
    parameter->UpdateNormalizedValue(value);
    const AAX_Result result = mPacketDispatcher.SetDirty(id);
    if (value != old)
        mNumPlugInChanges.fetch_add(1, std::memory_order_relaxed);
    return result;
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID id)
{
    AAX_IParameter* parameter = id != nullptr ? mParameterManager.GetParameterByID(id) : nullptr;
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->Touch();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID id)
{
    AAX_IParameter* parameter = id != nullptr ? mParameterManager.GetParameterByID(id) : nullptr;
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->Release();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    return mPacketDispatcher.Dispatch();
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* data, std::uint32_t size) const
{
    if (data != nullptr && size > 0)
        std::memset(data, 0, size);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(std::int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const
{
    if (chunkID == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // There is one chunk, so index 0 is the sole valid one; any other also sets the output to 0.
    if (index != 0)
    {
        *chunkID = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    *chunkID = AAX_ControlsStateChunkID;
    return AAX_SUCCESS;
}

// Rebuilds the shared buffer in mChunkParser from the current values, in the order the parameters
// were added, and answers -1 when the size does not fit in 32 signed bits.
std::int32_t AAX_CEffectParameters::BuildChunkData() const
{
    const std::int32_t count = mParameterManager.NumParameters();
    mChunkParser.Begin(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(i);
        mChunkParser.AddDouble(parameter->Identifier(), parameter->GetNormalizedValue());
    }
    const std::size_t size = mChunkParser.GetData().size();
    return size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ? -1
                                                                                     : static_cast<std::int32_t>(size);
}

bool AAX_CEffectParameters::GetChunkData(AAX_SPlugInChunk* chunk) const
{
    const std::vector<unsigned char>& data = mChunkParser.GetData();
    // On entry fSize is the room in fData, on return the bytes used: with room for 100 and 60
    // built it becomes 60, with room for 50 nothing is copied. A negative size is refused before
    // the cast could make it huge.
    if (chunk == nullptr || chunk->fSize < 0 || static_cast<std::size_t>(chunk->fSize) < data.size())
        return false;
    std::memcpy(chunk->fData, data.data(), data.size());
    chunk->fSize = static_cast<std::int32_t>(data.size());
    return true;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size) const
{
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkID != AAX_ControlsStateChunkID)
    {
        *size = 0;
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    mControlsStateSize = BuildChunkData();
    if (mControlsStateSize < 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    *size = static_cast<std::uint32_t>(mControlsStateSize);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkID != AAX_ControlsStateChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    const std::int32_t size = BuildChunkData();
    // mControlsStateSize is -1 until GetChunkSize has run, so GetChunk fails without it. New
    // values leave the size alone, as each is a 64-bit float, but a parameter added in between
    // changes it.
    if (size != mControlsStateSize || size <= 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    chunk->fVersion = mChunkParser.GetChunkVersion();
    // Clearing the field first and copying at most one byte less than it holds keeps the name
    // terminated.
    std::memset(chunk->fName, 0, sizeof chunk->fName);
    std::strncpy(chunk->fName, "Complete Controls State", sizeof chunk->fName - 1);
    return GetChunkData(chunk) ? AAX_SUCCESS : AAX_ERROR_INCORRECT_CHUNK_SIZE;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkID != AAX_ControlsStateChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    if (chunk->fSize < 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    AAX_CChunkDataParser::Entries entries;
    // All entries are read into a local list before a parameter is touched, so damaged data leaves
    // every value as it was.
    if (!AAX_CChunkDataParser::Parse(chunk->fData, static_cast<std::size_t>(chunk->fSize), entries))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    // Entries with unknown identifiers are skipped, and parameters the chunk does not name keep
    // their values. The rest take the same way as a host's request, through automation when there
    // is a delegate.
    for (const auto& [id, value] : entries)
        if (mParameterManager.GetParameterByID(id) != nullptr)
            SetParameterNormalizedValue(id.c_str(), value);
    return AAX_SUCCESS;
}
