#pragma once
// Making tweens of plain values through a getter and a setter, counters, delayed calls and
// sequences; all go to the current TweenManager.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/TweenManager.h"

namespace vantora {

namespace tween_detail {

inline float LerpValue(float a, float b, float p) {
    return a + (b - a) * p;
}
inline int LerpValue(int a, int b, float p) {
    return static_cast<int>(std::nearbyint(static_cast<double>(a) + (static_cast<double>(b) - a) * p));
}
inline Vector2 LerpValue(const Vector2& a, const Vector2& b, float p) {
    return a + (b - a) * p;
}
inline Vector3 LerpValue(const Vector3& a, const Vector3& b, float p) {
    return a + (b - a) * p;
}
inline Vector4 LerpValue(const Vector4& a, const Vector4& b, float p) {
    return a + (b - a) * p;
}
inline Color LerpValue(const Color& a, const Color& b, float p) {
    return {a.r + (b.r - a.r) * p, a.g + (b.g - a.g) * p, a.b + (b.b - a.b) * p, a.a + (b.a - a.a) * p};
}
inline Quaternion LerpValue(const Quaternion& a, const Quaternion& b, float p) {
    return glm::slerp(a, b, p);
}
template <typename T>
T AddValue(const T& a, const T& b) {
    return a + b;
}
inline Color AddValue(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline Quaternion AddValue(const Quaternion& a, const Quaternion& b) {
    return b * a;
}

// A value eased from its start (read by the getter when the tween starts) to its end.
template <typename T>
class ValueCore : public TweenCore {
  public:
    std::function<T()> get;
    std::function<void(const T&)> set;
    T start{}, end{};
    bool hasFrom = false;   // start given by From, not read
    bool relative = false;  // end is an offset from the start

  protected:
    void Startup() override {
        if (!hasFrom && get) start = get();
        if (relative) end = AddValue(start, end);
    }
    void Render(float time, bool) override {
        int loop = 0;
        float p = 0;
        Split(time, loop, p);
        if (set) set(LerpValue(start, end, p));
    }
};

}  // namespace tween_detail

// A handle to a tween of a value of type T, with the calls that need the type.
template <typename T>
class ValueTween : public Tween {
  public:
    explicit ValueTween(std::shared_ptr<tween_detail::ValueCore<T>> core) : Tween(core) {}

    // Starts from `value` instead of the value at start; with `setNow` it is shown at once.
    ValueTween& From(const T& value, bool setNow = true) {
        if (auto* c = Value(); c && !c->started) {
            c->hasFrom = true;
            c->start = value;
            if (setNow && c->set) c->set(value);
        }
        return *this;
    }
    // The end value is an offset added to the start value.
    ValueTween& SetRelative(bool relative = true) {
        if (auto* c = Value(); c && !c->started) c->relative = relative;
        return *this;
    }

  private:
    tween_detail::ValueCore<T>* Value() const {
        return static_cast<tween_detail::ValueCore<T>*>(core_.get());
    }
};

namespace Tweens {

// Eases what `get` returns when the tween starts toward `end` over `duration` seconds,
// handing each step to `set`. T is float, int, Vector2/3/4, Color or Quaternion.
template <typename T, typename Getter, typename Setter>
ValueTween<T> To(Getter get, Setter set, T end, float duration) {
    auto c = std::make_shared<tween_detail::ValueCore<T>>();
    c->get = std::move(get);
    c->set = [s = std::move(set)](const T& v) { s(v); };
    c->end = end;
    c->duration = duration;
    TweenManager::Current().Add(c);
    return ValueTween<T>(c);
}

// Eases from `from` to `to`, handing each step to `set`.
template <typename T, typename Setter>
ValueTween<T> FromTo(T from, T to, float duration, Setter set) {
    auto c = std::make_shared<tween_detail::ValueCore<T>>();
    c->set = [s = std::move(set)](const T& v) { s(v); };
    c->start = from;
    c->hasFrom = true;
    c->end = to;
    c->duration = duration;
    TweenManager::Current().Add(c);
    return ValueTween<T>(c);
}

// Counts whole numbers from `from` to `to` (linear unless eased otherwise).
ValueTween<int> Counter(int from, int to, float duration, std::function<void(int)> set);

// A float from `from` to `to` (linear unless eased otherwise).
ValueTween<float> Float(float from, float to, float duration, std::function<void(float)> set);

// Calls `cb` after `seconds` (a tween with a delay and no value).
Tween DelayedCall(float seconds, std::function<void()> cb, bool unscaledTime = false);

// A tween of `duration` seconds that hands the eased progress (0..1) to `apply`;
// `startup` runs when it starts.
Tween Custom(float duration, std::function<void(float)> apply, std::function<void()> startup = {});

Sequence NewSequence();

// By-target calls on the current manager (see TweenManager).
inline int Kill(const Object& target, bool complete = false) {
    return TweenManager::Current().Kill(target, complete);
}
inline int Rewind(const Object& target) {
    return TweenManager::Current().Rewind(target);
}
inline int Complete(const Object& target) {
    return TweenManager::Current().Complete(target);
}
inline int Pause(const Object& target) {
    return TweenManager::Current().Pause(target);
}
inline int Play(const Object& target) {
    return TweenManager::Current().Play(target);
}
inline int Restart(const Object& target) {
    return TweenManager::Current().Restart(target);
}

}  // namespace Tweens
}  // namespace vantora
