#pragma once
#include <string>

namespace harness {

// The simulated display's state file (--state): "name: value" lines.
// The value of entry `name`, "" if absent (or no file yet).
std::string stateField(const std::string& path, const std::string& name);
// Waits until entry `name` reads `value`.
bool waitForStateField(const std::string& path, const std::string& name, const std::string& value, int timeoutMs);

} // namespace harness
