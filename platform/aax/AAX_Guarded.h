#pragma once

#include "aax/AAX_Types.h"

// Runs body, a callable answering an AAX_Result, and answers its result. An
// exception that would leave it (a failed allocation, or any error thrown by
// code it calls) answers AAX_ERROR_UNKNOWN_EXCEPTION instead: a C++ exception
// that crosses an interface method into the host ends the host's process.
// The methods that use it leave their object usable after such a failure.
template <class Body>
AAX_Result AAX_Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
}
