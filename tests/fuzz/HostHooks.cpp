/*
 * Keeps actions tagged with the nesting depth they were added at, and runs those whose call,
 * position and depth all match.
 */
#include "HostHooks.h"

#include <algorithm>
#include <utility>

void HostHooks::Add(HostCall call, long at, std::function<void()> action) {
  waiting_.push_back({call, at, depth_, std::move(action)});
}

void HostHooks::Run(HostCall call, long at) {
  if (watcher_) watcher_(call, at);
  // Taken out before any runs, so that each runs once.
  std::vector<Waiting> due;
  // Actions may call Add or Run themselves, which would invalidate this iterator, so none runs
  // during the walk.
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->call == call && it->at == at && it->depth == depth_) {
      due.push_back(std::move(*it));
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
  for (Waiting& w : due) w.action();
}

void HostHooks::Unnest() {
  // Must come before the depth drops, or the interrupted call's actions would be erased instead.
  std::erase_if(waiting_, [this](const Waiting& w) { return w.depth == depth_; });
  --depth_;
}
