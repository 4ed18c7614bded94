#pragma once

// The filter kit in one include.
#include "BiquadCoefficients.h"
#include "ChannelOps.h"
#include "DirectFormII.h"
#include "Filter.h"
#include "FilterDesign.h"
#include "LegendreLowPass.h"
#include "Params.h"
#include "RbjBandShelf.h"
#include "SmoothedFilterDesign.h"
