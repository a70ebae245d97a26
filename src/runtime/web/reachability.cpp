/*
 * Answers from an override if one is set, otherwise from the kernel's IPv4 routing table. The
 * constructor takes the override from the environment once, while the table is read afresh on each
 * query. Nothing is sent over the network, so a default route counts as reachable even if no host
 * answers.
 */
#include "runtime/web/reachability.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

namespace rt {
namespace {

bool SystemHasDefaultRoute() {
  std::ifstream file("/proc/net/route");
  // A system without this file counts as having no route.
  if (!file) return false;
  std::stringstream text;
  text << file.rdbuf();
  return ReachabilityService::HasDefaultRoute(text.str());
}

NetworkReachability FromBool(bool reachable) {
  // A bool does not tell the kind of link, so the carrier value is never returned.
  return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace

ReachabilityService::ReachabilityService() : override_(ParseSetting(std::getenv("VOXARIA_INTERNET"))) {}

std::optional<bool> ReachabilityService::ParseSetting(const char* text) {
  if (text == nullptr || text[0] == '\0') return std::nullopt;
  const std::string_view value(text);
  if (value == "reachable") return true;
  if (value == "unreachable") return false;
  Log::Warning("VOXARIA_INTERNET is \"{}\": expected \"reachable\" or \"unreachable\"; asking the system", value);
  return std::nullopt;
}

bool ReachabilityService::HasDefaultRoute(std::string_view routeTable) {
  std::istringstream lines{std::string(routeTable)};
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string interface, destination, gateway, flags;
    // Skips blank or cut-off lines with fewer than four fields.
    if (!(fields >> interface >> destination >> gateway >> flags)) continue;
    // The flags are hexadecimal text and the lowest bit marks a route that is up: "0003" has it,
    // "0002" does not.
    const bool up = (std::strtoul(flags.c_str(), nullptr, 16) & 0x1u) != 0;
    // An all-zero destination is the default route; the loopback interface leads nowhere outside.
    if (destination == "00000000" && up && interface != "lo") return true;
  }
  return false;
}

NetworkReachability ReachabilityService::Get() const { return FromBool(override_.value_or(SystemHasDefaultRoute())); }

namespace Device {

NetworkReachability InternetReachability() {
  Runtime* runtime = Runtime::CurrentOrNull();
  if (ReachabilityService* service = runtime ? runtime->GetService<ReachabilityService>() : nullptr)
    return service->Get();
  return FromBool(SystemHasDefaultRoute());
}

}  // namespace Device
}  // namespace rt
