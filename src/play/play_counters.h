// The two clocks of a stage attempt: the play time (hundredths of a second, shown and
// totalled) and the time limit (seconds left). Both advance once per play frame, however
// many processing steps the frame runs.
#pragma once

namespace zentrel {

struct PlayCounters {
  static constexpr int kMaxPlayTime = 599999;  // 99 minutes 59.99 seconds
  static constexpr int kMaxTimeLeft = 999;

  int playTime = 0;        // hundredths of a second
  int playTimeFrames = 0;  // frames counted for the play time
  int timeLeft = kMaxTimeLeft;
  int timeFrames = 0;      // frames of the current second of the time limit
  bool timeLimitOn = false;
  bool timeStopped = false;  // a command may stop the clock
  bool secondEnded = false;  // the last TimeTick counted a second down

  // The time limit from the stage's settings: seconds when on, else 999 with the counter off.
  void StartTimeLimit(bool on, int seconds) {
    timeLimitOn = on;
    timeStopped = false;
    timeFrames = 0;
    if (!on) seconds = kMaxTimeLeft;
    timeLeft = seconds > kMaxTimeLeft ? kMaxTimeLeft : (seconds < 0 ? 0 : seconds);
  }

  // Play time: frames × 100 / 60, held at its largest value.
  void PlayTimeTick() {
    if (playTime >= kMaxPlayTime) return;
    ++playTimeFrames;
    const long long t = static_cast<long long>(playTimeFrames) * 100 / 60;
    playTime = t > kMaxPlayTime ? kMaxPlayTime : static_cast<int>(t);
  }

  // Time limit: one second every 60 frames. True when the time has run out (also on every
  // later frame, so the caller decides whether that still means anything).
  bool TimeTick() {
    secondEnded = false;
    if (!timeLimitOn || timeStopped) return false;
    if (++timeFrames >= 60) {
      secondEnded = true;
      timeFrames = 0;
      int left = timeLeft > kMaxTimeLeft ? kMaxTimeLeft : timeLeft;
      --left;
      timeLeft = left < 0 ? 0 : left;
    }
    return timeLeft <= 0;
  }
};

}  // namespace zentrel
