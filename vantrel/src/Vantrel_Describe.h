#pragma once

// The wrapper's description to the host: one instrument effect with one
// native algorithm component.

#include "vantrel/src/AlgorithmContext.h"
#include "vantrel/src/aax/AAX_Interfaces.h"

AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
void Vantrel_DescribeAlgorithmComponent(AAX_IComponentDescriptor& component);
// The host's process procedure: instancesBegin holds AlgorithmContext
// pointers up to instancesEnd. Its type is the host's, since the host calls
// it through that type.
void Vantrel_AlgorithmProcessProc(void* const instancesBegin[], const void* instancesEnd);
