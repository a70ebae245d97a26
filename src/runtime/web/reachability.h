// Whether the device can reach the internet: from the system (a default route exists), unless a setting
// says otherwise. The environment variable VOXARIA_INTERNET ("reachable" or "unreachable") fixes the answer
// for a whole run, so tests and CI run offline by choice; a test may also set it per runtime.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/loop/service.h"

namespace rt {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class ReachabilityService : public Service {
 public:
  ReachabilityService();

  NetworkReachability Get() const;
  void SetOverride(std::optional<bool> reachable) { override_ = reachable; }

  // The setting's text: "reachable", "unreachable", or nothing (ask the system); anything else is logged.
  static std::optional<bool> ParseSetting(const char* text);
  // True when the routing table in /proc/net/route's format holds a default route.
  static bool HasDefaultRoute(std::string_view routeTable);

 private:
  std::optional<bool> override_;
};

namespace Device {
// The current runtime's answer; a runtime without the service asks the system.
NetworkReachability InternetReachability();
}  // namespace Device

}  // namespace rt
