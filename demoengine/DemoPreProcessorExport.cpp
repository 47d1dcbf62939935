// Linked only into demoengine_pre: the same engine offered a second time as
// a pre-processor, so that the plug-in builds its two-processor handler.
#include "demoengine/DemoProcessor.h"

#include <new>

VELORAN_PROCESSOR_EXPORT Veloran::Processor::IProcessorFactory* GetPreProcessorFactory()
{
    return new (std::nothrow) Veloran::DemoEngine::DemoProcessorFactory(Veloran::DemoEngine::kPreFactoryName);
}
