#pragma once
// A wall box as Bullet triangles: its eight corners, two triangles on each face, wound outwards.
// The Bullet references of the ray tests and benchmarks merge every wall into one mesh this way.
#include <btBulletCollisionCommon.h>

#include "engine/physics/StaticWallIndex.h"

namespace vantora::testlevel {

inline void AddBoxTriangles(btTriangleMesh& mesh, const WallBox& b) {
    const Quaternion q = QuaternionFromYaw(b.yaw);
    btVector3 c[8];
    for (int k = 0; k < 8; ++k) {
        const Vector3 l{(k & 1) ? b.halfExtents.x : -b.halfExtents.x,
                        (k & 2) ? b.halfExtents.y : -b.halfExtents.y,
                        (k & 4) ? b.halfExtents.z : -b.halfExtents.z};
        const Vector3 w = b.center + q * l;
        c[k] = btVector3(w.x, w.y, w.z);
    }
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        mesh.addTriangle(c[f[0]], c[f[1]], c[f[2]]);
        mesh.addTriangle(c[f[0]], c[f[2]], c[f[3]]);
    }
}

}  // namespace vantora::testlevel
