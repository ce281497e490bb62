/*
 * Builds tweens that drive a Transform. Plain moves, scales and rotations give Tweens::To a
 * getter, a setter and an end value. Look-at, jump, punch and shake use Tweens::Custom instead: a
 * startup callback records the starting state in a shared block, and the update callback computes
 * the value for progress p from it. The callbacks hold a raw Transform pointer, so each tween is
 * also given the game object as its target, which ends it when that object is destroyed.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace vantora {
namespace {

constexpr float kPi = 3.14159265358979f;

// Sets the target while keeping the ValueTween<T> type, so callers can still use what that type
// offers.
template <typename T>
ValueTween<T> Targeted(ValueTween<T> t, Transform& tr) {
    t.SetTarget(tr.GetGameObject());
    return t;
}

// Smooth blend between two swing points.
float SwingBlend(float f) {
    // The slope is zero at both ends, so motion eases through each swing point instead of changing
    // direction abruptly. At f = 0.25 the blend is about 0.146.
    return (1.0f - std::cos(kPi * f)) * 0.5f;
}

// Multiplies per component, which lets a shake have a different strength on each axis.
Vector3 Mul(const Vector3& a, const Vector3& b) {
    return a * b;
}

// Shake points: zero, then `n - 1` jolts, then zero again.
std::vector<Vector3> ShakePoints(int n, const Vector3& strength, float randomness, bool fadeOut) {
    // The loop below fills only 1 to n - 1, so the first and last points stay zero and the shake
    // begins and ends at rest.
    std::vector<Vector3> points(static_cast<std::size_t>(n) + 1, Vector3{0});
    Random& rnd = Random::Global();
    Vector3 dir = rnd.OnUnitSphere();
    for (int k = 1; k < n; ++k) {
        if (k > 1) {
            // Turn the reverse of the last jolt by up to `randomness` degrees about a random axis.
            Vector3 axis = glm::cross(dir, rnd.OnUnitSphere());
            // A random vector nearly parallel to dir gives a cross product too short to normalise,
            // so a fixed vector is tried instead.
            if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(dir, Vector3{0, 1, 0.5f});
            const float angle = rnd.Range(-randomness, randomness) * kDeg2Rad;
            // The axis is perpendicular to dir, so the reversed jolt tilts by the full angle. With
            // a randomness of 0 the jolts go back and forth along one line.
            dir = glm::angleAxis(angle, glm::normalize(axis)) * -dir;
        }
        // With n = 10 the first jolt has full strength and the ninth 1 - 8/10 = 0.2.
        const float amp = fadeOut ? 1.0f - static_cast<float>(k - 1) / static_cast<float>(n) : 1.0f;
        points[static_cast<std::size_t>(k)] = Mul(dir, strength) * amp;
    }
    return points;
}

// Blends between the two points around p. With 11 points, p = 0.25 gives s = 2.5, halfway from
// point 2 to point 3. An empty list, as before startup has filled it, gives no offset.
Vector3 SampleShake(const std::vector<Vector3>& points, float p) {
    const int n = static_cast<int>(points.size()) - 1;
    if (n <= 0 || p <= 0) return Vector3{0};
    if (p >= 1) return Vector3{0};
    const float s = p * static_cast<float>(n);
    // For p just under 1, rounding can bring s up to n; the limit keeps i + 1 inside the list.
    const int i = std::min(static_cast<int>(s), n - 1);
    const float f = SwingBlend(s - static_cast<float>(i));
    return points[static_cast<std::size_t>(i)] +
           (points[static_cast<std::size_t>(i) + 1] - points[static_cast<std::size_t>(i)]) * f;
}

// A tween that offsets a vector property of a transform from its value at start.
Tween OffsetTween(Transform& t, float duration, bool scale, std::function<Vector3(float)> offset,
                  std::function<void()> startup = {}) {
    struct State {
        Vector3 start{0};
    };
    // Shared because startup writes the start value and the update callback reads it, each from
    // its own closure.
    auto st = std::make_shared<State>();
    Transform* tr = &t;
    Tween tw = Tweens::Custom(
        duration,
        [st, tr, scale, offset = std::move(offset)](float p) {
            // Computed from the recorded start every time, so errors do not add up and a zero
            // offset restores the start value. Other changes made to the same property while the
            // tween runs are overwritten.
            const Vector3 v = st->start + offset(p);
            if (scale)
                tr->SetLocalScale(v);
            else
                tr->SetLocalPosition(v);
        },
        [st, tr, scale, startup = std::move(startup)] {
            st->start = scale ? tr->LocalScale() : tr->LocalPosition();
            if (startup) startup();
        });
    // The offset functions shape their own swings; an ease such as OutQuad would crowd them
    // towards the beginning.
    tw.SetEase(Ease::Linear);
    tw.SetTarget(t.GetGameObject());
    return tw;
}

}  // namespace

namespace tween_detail {

// The fraction is dropped: 10 per second for 0.35 seconds gives 3. Two is the least that leaves an
// inner point between the resting ends.
int SwingCount(float duration, int vibrato) {
    return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

// Finds the segment holding p and blends between its end points. With 10 swings and an elasticity
// of 1, points 1, 2 and 3 are +1, -0.9 and +0.8. With an elasticity of 0 the even points are zero,
// so the value never swings to the opposite side.
float PunchOffset(float p, int swings, float elasticity) {
    if (p <= 0 || p >= 1 || swings <= 0) return 0;
    // Point k (0..swings): 0 at both ends, out (+1) at odd k, back (-elasticity) at even k,
    // dying away linearly.
    auto point = [&](int k) -> float {
        if (k <= 0 || k >= swings) return 0;
        const float amp = 1.0f - static_cast<float>(k - 1) / static_cast<float>(swings);
        return (k % 2 == 1 ? 1.0f : -std::clamp(elasticity, 0.0f, 1.0f)) * amp;
    };
    const float s = p * static_cast<float>(swings);
    const int i = std::min(static_cast<int>(s), swings - 1);
    return point(i) + (point(i + 1) - point(i)) * SwingBlend(s - static_cast<float>(i));
}

}  // namespace tween_detail

ValueTween<Vector3> DoMove(Transform& t, const Vector3& worldEnd, float duration) {
    Transform* tr = &t;
    return Targeted(Tweens::To<Vector3>([tr] { return tr->Position(); },
                                        [tr](const Vector3& v) { tr->SetPosition(v); }, worldEnd, duration),
                    t);
}

ValueTween<Vector3> DoLocalMove(Transform& t, const Vector3& localEnd, float duration) {
    Transform* tr = &t;
    return Targeted(
        Tweens::To<Vector3>([tr] { return tr->LocalPosition(); },
                            [tr](const Vector3& v) { tr->SetLocalPosition(v); }, localEnd, duration),
        t);
}

ValueTween<float> DoLocalMoveAxis(Transform& t, int axis, float end, float duration) {
    Transform* tr = &t;
    // An axis outside 0 to 2 is moved to the nearest valid one, which keeps the indexing below in
    // range.
    axis = std::clamp(axis, 0, 2);
    return Targeted(Tweens::To<float>([tr, axis] { return tr->LocalPosition()[axis]; },
                                      [tr, axis](float v) {
                                          // Reads the whole position again at each step and
                                          // changes one component, so tweens on different axes can
                                          // run together.
                                          Vector3 p = tr->LocalPosition();
                                          p[axis] = v;
                                          tr->SetLocalPosition(p);
                                      },
                                      end, duration),
                    t);
}

ValueTween<Vector3> DoScale(Transform& t, const Vector3& end, float duration) {
    Transform* tr = &t;
    return Targeted(Tweens::To<Vector3>([tr] { return tr->LocalScale(); },
                                        [tr](const Vector3& v) { tr->SetLocalScale(v); }, end, duration),
                    t);
}

// The end is turned into a quaternion, which holds an orientation and not a number of turns: 360
// degrees asks for no visible rotation.
ValueTween<Quaternion> DoRotate(Transform& t, const Vector3& eulerEnd, float duration) {
    Transform* tr = &t;
    return Targeted(Tweens::To<Quaternion>([tr] { return tr->Rotation(); },
                                           [tr](const Quaternion& q) { tr->SetRotation(q); },
                                           QuaternionFromEuler(eulerEnd), duration),
                    t);
}

ValueTween<Quaternion> DoLocalRotate(Transform& t, const Vector3& eulerEnd, float duration) {
    Transform* tr = &t;
    return Targeted(Tweens::To<Quaternion>([tr] { return tr->LocalRotation(); },
                                           [tr](const Quaternion& q) { tr->SetLocalRotation(q); },
                                           QuaternionFromEuler(eulerEnd), duration),
                    t);
}

Tween DoLookAt(Transform& t, const Vector3& worldPoint, float duration, const Vector3& up) {
    struct State {
        Quaternion from{1, 0, 0, 0}, to{1, 0, 0, 0};
    };
    auto st = std::make_shared<State>();
    Transform* tr = &t;
    Tween tw = Tweens::Custom(
        duration, [st, tr](float p) { tr->SetRotation(glm::slerp(st->from, st->to, p)); },
        [st, tr, worldPoint, up] {
            // Both rotations are fixed at startup, so the aim is not corrected if the object moves
            // during the turn.
            st->from = tr->Rotation();
            const Vector3 d = worldPoint - tr->Position();
            // Within about a millionth of a unit of the point there is no usable direction, so the
            // rotation stays as it is.
            st->to = glm::dot(d, d) > 1e-12f ? LookRotation(d, up) : st->from;
        });
    tw.SetTarget(t.GetGameObject());
    return tw;
}

// Adds hop arcs to the straight line from the starting position to worldEnd. With two hops, p =
// 0.25 gives h = 0.5 and f = 0.5, the full jumpPower above the line; p = 0.5 touches the line
// between hops.
Tween DoJump(Transform& t, const Vector3& worldEnd, float jumpPower, int numJumps, float duration) {
    struct State {
        Vector3 start{0};
    };
    auto st = std::make_shared<State>();
    Transform* tr = &t;
    // Zero or negative counts still make one hop.
    const int hops = std::max(numJumps, 1);
    Tween tw = Tweens::Custom(
        duration,
        [st, tr, worldEnd, jumpPower, hops](float p) {
            Vector3 pos = st->start + (worldEnd - st->start) * p;
            const float h = p * static_cast<float>(hops);
            const float f = h - std::floor(h);
            // The factor 4 brings f * (1 - f), at most 0.25, up to 1. From p = 1 on no arc is
            // added, so the end lies exactly on the line.
            if (p < 1) pos.y += jumpPower * 4.0f * f * (1.0f - f);  // one parabola per hop
            tr->SetPosition(pos);
        },
        [st, tr] { st->start = tr->Position(); });
    // Linear progress gives each hop an equal share of the duration.
    tw.SetEase(Ease::Linear);
    tw.SetTarget(t.GetGameObject());
    return tw;
}

Tween DoPunchScale(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    // The swing count is fixed here from the duration passed in, before the tween starts.
    const int n = tween_detail::SwingCount(duration, vibrato);
    return OffsetTween(t, duration, true, [punch, n, elasticity](float p) {
        return punch * tween_detail::PunchOffset(p, n, elasticity);
    });
}

// Works like the scale punch but on the local position, so punch is in the parent's space.
Tween DoPunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    const int n = tween_detail::SwingCount(duration, vibrato);
    return OffsetTween(t, duration, false, [punch, n, elasticity](float p) {
        return punch * tween_detail::PunchOffset(p, n, elasticity);
    });
}

namespace {
Tween Shake(Transform& t, bool scale, float duration, const Vector3& strength, int vibrato, float randomness,
            bool fadeOut) {
    // Filled at startup and not here, so the random jolts are drawn when the tween starts; the
    // update callback reads the same list.
    auto points = std::make_shared<std::vector<Vector3>>();
    const int n = tween_detail::SwingCount(duration, vibrato);
    return OffsetTween(
        t, duration, scale, [points](float p) { return SampleShake(*points, p); },
        [points, n, strength, randomness, fadeOut] {
            *points = ShakePoints(n, strength, randomness, fadeOut);
        });
}
}  // namespace

Tween DoShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                   bool fadeOut) {
    return Shake(t, true, duration, strength, vibrato, randomness, fadeOut);
}

Tween DoShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool fadeOut) {
    // False selects the local position, so a moving parent still carries the shaking object along.
    return Shake(t, false, duration, strength, vibrato, randomness, fadeOut);
}

}  // namespace vantora
