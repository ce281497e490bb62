#pragma once
// Builds flat-shaded low-poly meshes from simple solids, each face with its own
// normal and colour, optionally split into sub-meshes (one material each).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace vantora {

class MeshBuilder {
  public:
    // Following solids go into sub-mesh `index`.
    void SetSubMesh(int index);
    // One triangle; its normal is turned to face away from `inside`.
    void Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color,
                  const Vector3& inside);
    // A flat quad from four corners in order; its normal faces away from `inside`.
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color,
              const Vector3& inside);
    // A box of `size` centred on `centre`, turned by `rotation`; `top` colours the upward face.
    void Box(const Vector3& centre, const Vector3& size, const Color& color);
    void Box(const Vector3& centre, const Vector3& size, const Color& color, const Color& top,
             const Quaternion& rotation = Quaternion(1, 0, 0, 0));
    // A prism with `segments` sides between two points (a cylinder when segments is large enough).
    void Cylinder(const Vector3& from, const Vector3& to, float radius, int segments, const Color& color);
    // A cone from a base disc at `base` to a point at `tip`.
    void Cone(const Vector3& base, const Vector3& tip, float radius, int segments, const Color& color);
    // A low-poly ball (latitude/longitude with `segments` around and segments/2 rings).
    void Sphere(const Vector3& centre, float radius, int segments, const Color& color);
    // A flat star in the XZ plane, `points` spikes, `thickness` high.
    void Star(const Vector3& centre, float outer, float inner, int points, float thickness,
              const Color& color);

    bool Empty() const { return vertices_.empty(); }
    std::shared_ptr<Mesh> Build(const std::string& name) const;

  private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> indices_{1};
    int submesh_ = 0;
};

}  // namespace vantora
