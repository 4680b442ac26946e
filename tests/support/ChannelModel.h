#pragma once
// What one channel of the level table should hold, worked out apart from the
// plug-in, and every distinct value it held in turn. Owned and written by the
// one thread that reports on the channel; read by others only after joining it.
#include <cstddef>
#include <vector>

#include "host/IChangeVolumeCallback.h"

class ChannelModel {
public:
  // A channel at a level of zero or more, muted or not.
  ChannelModel(int level, bool muted) : level_(muted ? -level : level) { held_.push_back(level_); }

  // The same change as the table's operation of that name. Levels stay far
  // from the ends of int, so plain negation is exact.
  void Volume(int volume) { Hold(level_ < 0 ? -volume : volume); }
  void Mute(ByteBool mute) { Hold(mute != 0 ? -Magnitude() : Magnitude()); }
  void SubMute(ByteBool mute) { Hold(mute != 0 ? -Magnitude() : level_); }

  int level() const { return level_; }
  const std::vector<int>& held() const { return held_; }

private:
  int Magnitude() const { return level_ < 0 ? -level_ : level_; }
  void Hold(int level) {
    if (level != level_) held_.push_back(level);
    level_ = level;
  }

  int level_;
  std::vector<int> held_;  // consecutive repeats folded into one
};

// True when every value of seen appears in held, in the same order: what a
// reader of the channel saw was held at some point, and never older than
// something it saw before. Both lists have consecutive repeats folded.
inline bool InOrderWithin(const std::vector<int>& seen, const std::vector<int>& held) {
  std::size_t at = 0;
  for (int value : seen) {
    while (at < held.size() && held[at] != value) ++at;
    if (at == held.size()) return false;
  }
  return true;
}
