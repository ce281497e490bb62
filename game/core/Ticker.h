#pragma once
// A countdown that reports when its accumulated time reaches its duration.
namespace vantora::game {

class Ticker {
  public:
    explicit Ticker(float duration) : duration_(duration) {}
    // Adds `delta`; true once the counter has reached the duration (equal counts).
    bool Tick(float delta);
    // Duration minus counter; negative once past the end.
    float Remaining() const { return duration_ - counter_; }
    void Reset() { counter_ = 0; }
    // Replaces the duration; the counter keeps its value.
    void ChangeDuration(float newDuration) { duration_ = newDuration; }
    float Duration() const { return duration_; }
    float Counter() const { return counter_; }

  private:
    float duration_;
    float counter_ = 0;
};

}  // namespace vantora::game
