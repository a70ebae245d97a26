#include "runtime/platform/device.h"

#include <algorithm>
#include <thread>

namespace rt::device {

bool IsWebPlayer() { return false; }

int ProcessorCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

}  // namespace rt::device
