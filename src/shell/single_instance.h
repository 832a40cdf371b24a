#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pagewell::shell {

/// One running copy of the program per user session, through the session bus. A later launch
/// hands its links (or a plain reopen) to the running copy and ends.
class SingleInstance {
 public:
  explicit SingleInstance(const std::string& application_id);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  /// True when another copy already runs; this one should forward and end.
  bool is_secondary() const;

  /// Hands the launch to the running copy: its links when there are any, else a reopen.
  void forward(const std::vector<std::string>& links);

  /// Called in the running copy for each later launch without links.
  void on_reopen(std::function<void()> handler);
  /// Called in the running copy with the links of each later launch that had some.
  void on_open(std::function<void(std::vector<std::string>)> handler);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pagewell::shell
