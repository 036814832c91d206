#include "platform/common/events/failure_told.h"

namespace {
bool told = false;
}

void failureTold() { told = true; }

bool aFailureWasTold() { return told; }
