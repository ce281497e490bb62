/*
 * Stateless helpers for ground-plane geometry, single bits and dotted version texts. The geometry
 * treats y as height, so directions and hits lie in x and z. SurpassesVersion walks two versions
 * from the left and has VersionComponent parse one number of each at a time.
 */
#include "game/core/Utils.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace vantora::game {

// Angle 0 points along +z and 90 along +x, hence sine for x and cosine for z.
Vector3 Utils::DirectionFromAngle(float angleInDegrees, bool angleIsGlobal, const Transform* transform) {
    if (!angleIsGlobal && transform) angleInDegrees += transform->Yaw();
    const float r = angleInDegrees * (3.14159265f / 180.0f);
    return {std::sin(r), 0.0f, std::cos(r)};
}

bool Utils::PointInOABB(const Vector3& point, const Vector3& position, const Vector3& extents,
                        const Quaternion& rotation) {
    // Undoing the box's rotation lets each axis be tested alone; extents are half sizes. The lower
    // face is outside and the upper one inside.
    const Vector3 local = glm::inverse(rotation) * (point - position);
    for (int i = 0; i < 3; ++i)
        if (!(-extents[i] < local[i] && local[i] <= extents[i])) return false;
    return true;
}

bool Utils::IsPointInPoly(const Vector3& point, std::span<const Vector3> poly) {
    if (poly.empty()) return false;
    // The polygon keeps its second ground coordinate in y, which is compared with the point's z
    // throughout.
    float minX = poly[0].x, maxX = poly[0].x, minY = poly[0].y, maxY = poly[0].y;
    for (const Vector3& v : poly) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    if (point.z > maxY || point.z < minY || point.x < minX || point.x > maxX) return false;
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // Each edge crossed towards +x flips the result. In a square from 0 to 4, a point at x 1,
        // z 2 crosses only the edge at x 4, so it is inside. The first test also keeps the divisor
        // from being zero.
        if ((poly[i].y > point.z) != (poly[j].y > point.z) &&
            point.x < poly[i].x + (point.z - poly[i].y) * (poly[j].x - poly[i].x) / (poly[j].y - poly[i].y))
            inside = !inside;
    }
    return inside;
}

Vector3 Utils::GamePlaneIntersect(const Ray& ray) {
    // Solves for height 0: from height 10 with direction y -1 the factor is -10, which moves the
    // origin 10 directions forward.
    return ray.origin - ray.direction * (ray.origin.y / ray.direction.y);
}

bool Utils::GetBit(std::uint8_t target, int position) {
    return ((target >> position) & 1) != 0;
}

std::uint8_t Utils::SetBit(std::uint8_t target, int position, int value) {
    return static_cast<std::uint8_t>(target | (value << position));
}

namespace {
// Component `index` of a dotted text as an integer (0 when missing); false when it is no number.
bool VersionComponent(std::string_view text, int index, int& out) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t dot = text.find('.', start);
        // Too few dots count as 0, so component 2 of "1.4" is 0.
        if (dot == std::string_view::npos) {
            out = 0;
            return true;
        }
        start = dot + 1;
    }
    const std::size_t end = std::min(text.find('.', start), text.size());
    const std::string_view part = text.substr(start, end - start);
    const char* first = part.data();
    const char* last = first + part.size();
    // Leading '+' and surrounding blanks are accepted like a lenient integer parse.
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    // from_chars does not accept a leading plus.
    if (first < last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, out);
    if (ec != std::errc{} || ptr != last || first == last) {
        Log::Error("Version component '" + std::string(part) + "' of '" + std::string(text) +
                   "' is not a number");
        return false;
    }
    return true;
}
}  // namespace

bool Utils::SurpassesVersion(std::string_view version, std::string_view toSurpass, bool countEqualAsSuccess) {
    if (toSurpass.empty()) return true;
    if (version == toSurpass) return countEqualAsSuccess;
    for (int i = 0; i < 4; ++i) {
        int a = 0, b = 0;
        // Components are read only until one differs, so a malformed later one goes unnoticed.
        if (!VersionComponent(version, i, a) || !VersionComponent(toSurpass, i, b)) return false;
        // Compared as numbers: 1.10 surpasses 1.9.
        if (a > b) return true;
        if (a < b) return false;
    }
    return true;
}

}  // namespace vantora::game
