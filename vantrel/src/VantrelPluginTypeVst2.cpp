#include "vantrel/src/VantrelProduct.h"

// This build of the library hosts the plug-in's VST 2 build.
const char* const PLUGIN_TYPE = "vst";
