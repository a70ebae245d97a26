// Two network namespaces made for one test, joined through a link that drops and delays packets:
//
//   [host ns: 192.0.2.1] --veth-- bridge --tap-- vde hub == wirefilter (delay) == tap-- bridge --veth-- [client ns:
//   192.0.2.2]
//
// nftables drops a share of the UDP packets arriving in each end's namespace; the wirefilter delays both
// directions. The addresses exist only inside these namespaces. Everything is torn down with the lab.
// Needs root, iproute2, nftables and the vde tools: Ready() is false (and Why() says why) where any is missing.
//
// Sockets are made in a namespace by switching the calling thread into it for the call (EnterHost/EnterClient);
// a socket stays in the namespace it was made in.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace nettest {

class NetLab {
 public:
  NetLab(int lossPercent, int delayMs) {
    if (::geteuid() != 0) {
      why_ = "network namespaces need root";
      return;
    }
    for (const char* tool : {"/usr/sbin/nft", "/usr/bin/vde_switch", "/usr/bin/wirefilter"})
      if (!std::filesystem::exists(tool)) {
        why_ = std::string(tool) + " is not installed";
        return;
      }
    const std::string s = std::to_string(::getpid() % 100000);
    host_ = "vxh" + s;
    client_ = "vxc" + s;
    middle_ = "vxm" + s;
    dir_ = std::filesystem::temp_directory_path() / ("voxaria-netlab-" + s);
    std::filesystem::create_directories(dir_);
    made_ = true;
    const std::string d = dir_.string();
    const std::string loss =
        "add table inet vxloss; add chain inet vxloss in { type filter hook input priority 0; policy accept; }; "
        "add rule inet vxloss in meta l4proto udp numgen random mod 100 < " +
        std::to_string(lossPercent) + " drop";
    const std::string steps[] = {
        "ip netns add " + host_,
        "ip netns add " + client_,
        "ip netns add " + middle_,
        "ip -n " + middle_ + " tuntap add dev vxta mode tap",
        "ip -n " + middle_ + " tuntap add dev vxtb mode tap",
        "ip -n " + middle_ + " link add vxba type bridge",
        "ip -n " + middle_ + " link add vxbb type bridge",
        "ip link add vxh netns " + host_ + " type veth peer name vxma netns " + middle_,
        "ip link add vxc netns " + client_ + " type veth peer name vxmb netns " + middle_,
        "ip -n " + middle_ + " link set dev vxma master vxba",
        "ip -n " + middle_ + " link set dev vxta master vxba",
        "ip -n " + middle_ + " link set dev vxmb master vxbb",
        "ip -n " + middle_ + " link set dev vxtb master vxbb",
        "for l in vxta vxtb vxba vxbb vxma vxmb lo; do ip -n " + middle_ + " link set dev $l up || exit 1; done",
        "ip -n " + host_ + " addr add 192.0.2.1/24 dev vxh && ip -n " + host_ + " link set dev vxh up && ip -n " +
            host_ + " link set dev lo up",
        "ip -n " + client_ + " addr add 192.0.2.2/24 dev vxc && ip -n " + client_ + " link set dev vxc up && ip -n " +
            client_ + " link set dev lo up",
        "ip netns exec " + middle_ + " vde_switch --daemon --hub --tap vxta --sock " + d + "/sw --pidfile " + d +
            "/sw.pid </dev/null >" + d + "/sw.log 2>&1",
        "ip netns exec " + middle_ + " setsid -f sh -c 'echo $$ > " + d + "/wf.pid; sleep infinity | wirefilter -v " +
            d + "/sw:tap://vxtb -d " + std::to_string(delayMs) + "' </dev/null >" + d + "/wf.log 2>&1",
        "ip netns exec " + host_ + " nft '" + loss + "'",
        "ip netns exec " + client_ + " nft '" + loss + "'",
    };
    for (const std::string& step : steps)
      if (std::system((step + " >>" + d + "/lab.log 2>&1").c_str()) != 0) {
        why_ = "cannot build the namespaces (" + step + ")";
        return;
      }
    ready_ = true;
  }

  ~NetLab() {
    if (!made_) return;
    // Only the processes this lab started, by the ids they wrote down.
    if (const int pid = ReadPid("sw.pid"); pid > 0) ::kill(pid, SIGTERM);
    if (const int group = ReadPid("wf.pid"); group > 0) ::kill(-group, SIGTERM);
    for (const std::string& ns : {host_, client_, middle_})
      [[maybe_unused]] const int rc = std::system(("ip netns del " + ns + " >/dev/null 2>&1").c_str());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  bool Ready() const { return ready_; }
  const std::string& Why() const { return why_; }
  static std::string HostAddress() { return "192.0.2.1"; }

  // Runs `make` with this thread inside the namespace; false when the thread cannot switch.
  bool InHost(const std::function<void()>& make) const { return Inside(host_, make); }
  bool InClient(const std::function<void()>& make) const { return Inside(client_, make); }

 private:
  int ReadPid(const char* name) const {
    std::ifstream in(dir_ / name);
    int pid = 0;
    in >> pid;
    return pid;
  }
  static bool Inside(const std::string& ns, const std::function<void()>& make) {
    const int home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int there = ::open(("/var/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = home >= 0 && there >= 0 && ::setns(there, CLONE_NEWNET) == 0;
    if (ok) {
      make();
      ok = ::setns(home, CLONE_NEWNET) == 0;
    }
    if (home >= 0) ::close(home);
    if (there >= 0) ::close(there);
    return ok;
  }

  bool made_ = false;
  bool ready_ = false;
  std::string why_;
  std::string host_, client_, middle_;
  std::filesystem::path dir_;
};

}  // namespace nettest
