// Tells when guessed files have waited too long for the idle workers.
#ifndef MODELWARDEN_LOADER_GUESSWATCH_H_
#define MODELWARDEN_LOADER_GUESSWATCH_H_

#include <chrono>
#include <cstdint>

namespace mw::loader {

// Idle workers get a processor only when nothing else wants one, go list
// included. A pause in their progress is therefore normal; one that lasts
// `starved_after` means other programs hold the machine. Fed from one
// thread.
class GuessWatch {
 public:
  using Clock = std::chrono::steady_clock;

  explicit GuessWatch(std::chrono::milliseconds starved_after)
      : starved_after_(starved_after) {}

  // Called now and then with how many files are finished so far; true once
  // that count has stayed the same for starved_after. The first call only
  // starts the watch.
  bool Starved(uint64_t files_done, Clock::time_point now) {
    if (!started_ || files_done != files_done_) {
      started_ = true;
      files_done_ = files_done;
      progress_ = now;
      return false;
    }
    return now - progress_ >= starved_after_;
  }

 private:
  const std::chrono::milliseconds starved_after_;
  bool started_ = false;
  uint64_t files_done_ = 0;
  Clock::time_point progress_;
};

}  // namespace mw::loader

#endif  // MODELWARDEN_LOADER_GUESSWATCH_H_
