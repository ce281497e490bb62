#pragma once
// A scene object that hears taps aimed at it through the input receive handler.
namespace vantora::game {

class IInputReceiver {
  public:
    virtual ~IInputReceiver() = default;
    // Every held frame (when the handler asks for it).
    virtual void OnTouch() = 0;
    virtual void OnTouchDown() = 0;
    // A tap ended on it without dragging.
    virtual void OnTouchUp() = 0;
};

}  // namespace vantora::game
