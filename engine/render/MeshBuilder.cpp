/*
 * Assembles simple solids out of single coloured triangles and turns the result into a Mesh. The
 * shapes all end in Triangle, which appends to shared vertex, normal and colour arrays and to the
 * index list of the current sub-mesh. Each shape passes a point within itself, from which Triangle
 * works out which way is outward. SetSubMesh directs what is added after it, and Build copies
 * everything gathered so far.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace vantora {

void MeshBuilder::SetSubMesh(int index) {
    submesh_ = std::max(0, index);
    // Triangle indexes this list without a check, so the chosen entry has to exist before anything
    // is added.
    if (std::size_t(submesh_) >= indices_.size()) indices_.resize(std::size_t(submesh_) + 1);
}

void MeshBuilder::Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color,
                           const Vector3& inside) {
    Vector3 n = SafeNormalize(glm::cross(b - a, c - a));
    // Compares the normal with the direction from `inside` to the triangle's centroid and flips it
    // if it points inward. Only the stored normal changes; the vertices keep the caller's order.
    // If `inside` lies in the triangle's plane the dot product is 0 and that order alone decides
    // the normal.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) n = -n;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // Each triangle gets its own three vertices, so neighbours never share a normal and the
    // surface looks faceted.
    for (const Vector3* v : {&a, &b, &c}) {
        vertices_.push_back(*v);
        normals_.push_back(n);
        colors_.push_back(color);
    }
    auto& idx = indices_[std::size_t(submesh_)];
    idx.insert(idx.end(), {base, base + 1, base + 2});
}

void MeshBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                       const Color& color, const Vector3& inside) {
    // The quad is split along a-c, so the corners must be given in order around its edge.
    Triangle(a, b, c, color, inside);
    Triangle(a, c, d, color, inside);
}

void MeshBuilder::Box(const Vector3& centre, const Vector3& size, const Color& color) {
    Box(centre, size, color, color);
}

void MeshBuilder::Box(const Vector3& centre, const Vector3& size, const Color& color, const Color& top,
                      const Quaternion& rotation) {
    const Vector3 h = size * 0.5f;
    Vector3 p[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the side on each axis, x lowest: corner 5 (binary 101) is +x, -y,
        // +z. The rotation turns corners about the box's centre.
        const Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        p[i] = centre + rotation * local;
    }
    // Faces as corner quads: -x, +x, -y, +y, -z, +z.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (int f = 0; f < 6; ++f) {
        // Face 3 is +y before rotation, so the top colour turns with the box.
        const Color& c = f == 3 ? top : color;
        const int* q = faces[f];
        Triangle(p[q[0]], p[q[1]], p[q[2]], c, centre);
        Triangle(p[q[0]], p[q[2]], p[q[3]], c, centre);
    }
}

namespace {
// Two unit vectors across `axis`.
void Across(const Vector3& axis, Vector3& u, Vector3& v) {
    // The cross product shrinks to nothing when helper and axis are parallel, so a mostly vertical
    // axis uses X instead. For axis (0,1,0) this gives u = (0,0,1) and v = (1,0,0).
    const Vector3 helper = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    u = SafeNormalize(glm::cross(helper, axis));
    // Already unit length, because axis and u are perpendicular unit vectors.
    v = glm::cross(axis, u);
}
}  // namespace

void MeshBuilder::Cylinder(const Vector3& from, const Vector3& to, float radius, int segments,
                           const Color& color) {
    segments = std::max(3, segments);
    const Vector3 axis = SafeNormalize(to - from);
    Vector3 u, v;
    Across(axis, u, v);
    const Vector3 mid = (from + to) * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 6.2831853f * float(i) / float(segments),
                    a1 = 6.2831853f * float(i + 1) / float(segments);
        const Vector3 r0 = (u * std::cos(a0) + v * std::sin(a0)) * radius;
        const Vector3 r1 = (u * std::cos(a1) + v * std::sin(a1)) * radius;
        // Each segment adds two side triangles and one for each end cap, so 8 segments make 32
        // triangles and 96 vertices.
        Triangle(from + r0, from + r1, to + r1, color, mid);
        Triangle(from + r0, to + r1, to + r0, color, mid);
        Triangle(from, from + r0, from + r1, color, mid);
        Triangle(to, to + r1, to + r0, color, mid);
    }
}

void MeshBuilder::Cone(const Vector3& base, const Vector3& tip, float radius, int segments,
                       const Color& color) {
    segments = std::max(3, segments);
    const Vector3 axis = SafeNormalize(tip - base);
    Vector3 u, v;
    Across(axis, u, v);
    // A quarter of the way up is strictly within the cone. The base centre itself would lie in the
    // plane of the base triangles and could not tell their outer side.
    const Vector3 inside = base + (tip - base) * 0.25f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 6.2831853f * float(i) / float(segments),
                    a1 = 6.2831853f * float(i + 1) / float(segments);
        const Vector3 r0 = (u * std::cos(a0) + v * std::sin(a0)) * radius;
        const Vector3 r1 = (u * std::cos(a1) + v * std::sin(a1)) * radius;
        Triangle(base + r0, base + r1, tip, color, inside);
        Triangle(base, base + r1, base + r0, color, inside);
    }
}

void MeshBuilder::Sphere(const Vector3& c, float radius, int segments, const Color& color) {
    segments = std::max(4, segments);
    const int rings = std::max(2, segments / 2);
    auto P = [&](int ring, int seg) {
        // Ring 0 is the +y pole and the last ring the -y pole; 8 segments give 4 rings of faces.
        const float th = 3.14159265f * float(ring) / float(rings);
        const float ph = 6.2831853f * float(seg) / float(segments);
        return c + Vector3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)) * radius;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const Vector3 a = P(r, s), b = P(r, s + 1), d = P(r + 1, s), e = P(r + 1, s + 1);
            // At the top pole a and b coincide, and at the bottom pole d and e do, so each end
            // band skips the triangle that would have no area. With 8 segments that leaves 48
            // triangles instead of 64.
            if (r > 0) Triangle(a, b, e, color, c);
            if (r < rings - 1) Triangle(a, e, d, color, c);
        }
}

void MeshBuilder::Star(const Vector3& c, float outer, float inner, int points, float thickness,
                       const Color& color) {
    points = std::max(3, points);
    const int n = points * 2;
    const Vector3 up{0, thickness * 0.5f, 0};
    for (int i = 0; i < n; ++i) {
        const float a0 = 6.2831853f * float(i) / float(n), a1 = 6.2831853f * float(i + 1) / float(n);
        // Corners alternate between the radii, beginning with an outer one on +z. Five points give
        // 10 corners, 36 degrees apart.
        const float r0 = (i % 2 == 0) ? outer : inner, r1 = (i % 2 == 0) ? inner : outer;
        const Vector3 p0 = c + Vector3(std::sin(a0) * r0, 0, std::cos(a0) * r0);
        const Vector3 p1 = c + Vector3(std::sin(a1) * r1, 0, std::cos(a1) * r1);
        Triangle(c + up, p0 + up, p1 + up, color, c);
        Triangle(c - up, p1 - up, p0 - up, color, c);
        // These two close the rim between the upper and lower outline.
        Triangle(p0 + up, p0 - up, p1 - up, color, c);
        Triangle(p0 + up, p1 - up, p1 + up, color, c);
    }
}

std::shared_ptr<Mesh> MeshBuilder::Build(const std::string& name) const {
    auto m = std::make_shared<Mesh>(name);
    // Must precede SetTriangles, which would reject every index against an empty vertex list; it
    // also sets the bounds.
    m->SetVertices(vertices_);
    m->SetNormals(normals_);
    m->SetColors(colors_);
    // Sub-meshes that were selected but never filled are kept as empty ones, so the numbering
    // matches SetSubMesh.
    m->SetSubMeshCount(int(indices_.size()));
    for (std::size_t i = 0; i < indices_.size(); ++i) m->SetTriangles(indices_[i], int(i));
    return m;
}

}  // namespace vantora
