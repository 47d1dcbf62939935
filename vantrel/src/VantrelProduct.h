#pragma once

// The product constants of the wrapper library.

#include <cstdint>

#define PRODUCT_NAME "Corvane DORER"
#define VST_PLUGIN_NAME PRODUCT_NAME
// The file name of the wrapped plug-in on this platform (its bundle and library).
#define VST_PLUGIN_FILE_NAME "corvanedorer_vst3"
#define AAX_BUNDLE_ID "example.veloran.aax.Corvane-DORER"
#define GIT_REVISION "c05e684"
#define WRAPPER_VERSION "1.4.2"
#define MANUFACTURER_NAME "Veloran"
#define MIDI_INPUT_NODE_NAME PRODUCT_NAME
#define MIDI_OUTPUT_NODE_NAME PRODUCT_NAME
#define MIDI_TRANSPORT_NODE_NAME PRODUCT_NAME

constexpr std::uint32_t cWrapper_ManufacturerID = 0x566C726E; // 'Vlrn'
constexpr std::uint32_t cWrapper_ProductID = 0x546B726E;      // 'Tkrn'

// "vst3" or "vst": which fake host the library makes. Each build of the
// library defines it in its own source (VantrelPluginType*.cpp).
extern const char* const PLUGIN_TYPE;
