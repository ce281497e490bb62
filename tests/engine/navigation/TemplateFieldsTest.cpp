#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

using namespace vantora;

// A guard-like template names the physics and navigation components and sets their fields;
// the object it makes has them, and a wrong field value is reported with its place.
TEST(TemplateFields, PhysicsAndNavigationComponentsComeFromTemplates) {
    const Json doc = Json::parse(R"({
      "name": "Guard", "layer": "Enemy",
      "components": [
        { "type": "Rigidbody", "fields": { "isKinematic": true, "mass": 70 } },
        { "type": "CapsuleCollider", "fields": { "radius": 0.35, "height": 1.9, "center": [0, 0.95, 0] } },
        { "type": "NavMeshAgent", "fields": { "speed": 2.5, "angularSpeed": 240, "stoppingDistance": 0.25 } },
        { "type": "SphereCollider", "fields": { "radius": "wide" } }
      ],
      "children": [ { "name": "Level", "components": [
        { "type": "NavMeshSurface", "fields": { "settings": { "agentRadius": 0.35, "cellSize": 0.2 } } } ] } ]
    })");
    ContentProblems problems;
    auto asset = ParseTemplate(doc, "templates/test-guard", "templates/test-guard.json", problems);
    ASSERT_TRUE(asset);
    World world;
    AssetDatabase db;
    GameObject* g = db.Instantiate(*asset, nullptr, world);
    ASSERT_TRUE(g);
    Rigidbody* rb = g->GetComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_EQ(rb->mass, 70.0f);
    CapsuleCollider* capsule = g->GetComponent<CapsuleCollider>();
    ASSERT_TRUE(capsule);
    EXPECT_EQ(capsule->height, 1.9f);
    EXPECT_EQ(capsule->center, (Vector3{0, 0.95f, 0}));
    NavMeshAgent* agent = g->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->angularSpeed, 240.0f);
    NavMeshSurface* surface = g->GetComponentInChildren<NavMeshSurface>();
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->settings.agentRadius, 0.35f);
    EXPECT_EQ(surface->settings.cellSize, 0.2f);
    EXPECT_EQ(g->GetComponent<SphereCollider>()->radius, 0.5f);  // the bad value left the default
    // The bad value is reported with file, object and field (when parsing or when building).
    const std::string all = problems.ToString() + db.Problems().ToString();
    EXPECT_NE(all.find("test-guard.json"), std::string::npos) << all;
    EXPECT_NE(all.find("radius"), std::string::npos) << all;
}
