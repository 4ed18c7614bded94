#pragma once

// The framework base of the plug-in class, chosen by the format being built.
#if defined(TP_FORMAT_VST3)
#include "IPlugVST3.h"
using TarlixPlumoBase = IPlugVST3;
#elif defined(TP_FORMAT_AAX)
#include "IPlugAAX.h"
using TarlixPlumoBase = IPlugAAX;
#else
#include "IPlugBase.h"
using TarlixPlumoBase = IPlugBase;
#endif
