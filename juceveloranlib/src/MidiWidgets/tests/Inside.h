#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/MidiWidgets/MidiAssignementWidgets.h"
