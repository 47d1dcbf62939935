#include "vantrel/src/VantrelProduct.h"

// This build of the library hosts the plug-in's VST 3 build.
const char* const PLUGIN_TYPE = "vst3";
