// Templates: hierarchy, flags, fields set before Awake, references by path, nesting, bad content.
#include <gtest/gtest.h>

#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "tests/engine/assets/Fixture.h"
#include "tests/engine/assets/TestTypes.h"

namespace vantora::test {
namespace {

// The muzzle handle, the nested paths and the world position are all checked on one instance, so a
// fault in hierarchy building shows up apart from a fault in field setting.
TEST(Template, InstantiatesHierarchyWithFieldsBeforeAwake) {
    AssetDatabase db(FixtureRoot());
    World world;
    GameObject& parent = world.CreateGameObject("Parent");
    // Moving the parent first makes its offset visible in the muzzle's world position below: x is
    // 10 from the parent, while y 1 and z 0.5 come from the template's own objects.
    parent.GetTransform().SetPosition({10, 0, 0});
    GameObject* g = db.Instantiate("templates/sentry", &parent.GetTransform(), world);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Name(), "Sentry");
    EXPECT_EQ(g->GetTransform().Parent(), &parent.GetTransform());
    EXPECT_EQ(g->Layer(), Layers::NameToLayer("Enemy"));
    EXPECT_EQ(g->Tag(), "Enemy");
    EXPECT_TRUE(g->ActiveInHierarchy());
    Sentry* s = g->GetComponent<Sentry>();
    ASSERT_NE(s, nullptr);
    // speedAtAwake starts at -1 and is copied from speed inside Awake, so 2.5 proves the order.
    // Checking speed alone would also pass if the field were written after Awake.
    EXPECT_FLOAT_EQ(s->speedAtAwake, 2.5f);
    EXPECT_EQ(s->ammo, 3);
    EXPECT_EQ(s->mode, Mode::Watch);
    EXPECT_EQ(s->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(s->offset, Vector3(1, 2, 3));
    EXPECT_EQ(s->callSign, "S");
    Transform* muzzle = g->GetTransform().Find("Body/Muzzle");
    ASSERT_NE(muzzle, nullptr);
    EXPECT_EQ(s->muzzle.Get(), &muzzle->GetGameObject());
    // Fields of a part the component holds read like its own, references included.
    EXPECT_FLOAT_EQ(s->sights.range, 7);
    EXPECT_EQ(s->sights.eye.Get(), &g->GetTransform().Find("Body")->GetGameObject());
    const Vector3 p = muzzle->Position();
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 1);
    EXPECT_FLOAT_EQ(p.z, 0.5f);
    // Problems raised by other content in the shared fixture root do not fail this test; one that
    // matches sentry.json does.
    EXPECT_TRUE(db.Problems().Empty() || !HasProblem(db.Problems(), "sentry.json"))
        << db.Problems().ToString();

    // Releasing destroys the instance at the end of the frame.
    AssetDatabase::Release(*g);
    // The instance is marked at once but stays readable until the step, so this check has to come
    // before Step and the child count after it.
    EXPECT_TRUE(g->IsDestroyed());
    world.Step(0.02f);
    EXPECT_EQ(parent.GetTransform().ChildCount(), 0);
}

TEST(Template, NestedInstanceTakesOverridesAndKeepsItsOwnReferences) {
    AssetDatabase db(FixtureRoot());
    World world;
    GameObject* post = db.Instantiate("templates/post", nullptr, world);
    ASSERT_NE(post, nullptr);
    EXPECT_TRUE(post->IsStatic());
    Transform* lookout = post->GetTransform().Find("Lookout");
    ASSERT_NE(lookout, nullptr);
    EXPECT_FLOAT_EQ(lookout->LocalPosition().y, 2);
    EXPECT_NEAR(lookout->Yaw(), 90, 1e-3f);  // euler degrees, Y being the yaw
    EXPECT_EQ(lookout->LocalScale(), Vector3(2, 2, 2));
    Sentry* s = lookout->GetGameObject().GetComponent<Sentry>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(lookout->GetGameObject().GetComponents<Sentry>().size(), 1u);  // overridden, not added
    // The outer value has to be in place before the nested component wakes; if it were applied
    // later, speedAtAwake would still hold the inner template's speed.
    EXPECT_FLOAT_EQ(s->speedAtAwake, 0.5f);
    EXPECT_EQ(s->ammo, 3);  // kept from the inner template
    // The inner path is resolved from Lookout, the nested root, and not from the outer post
    // object.
    EXPECT_EQ(s->muzzle.Get(), &lookout->Find("Body/Muzzle")->GetGameObject());
    EXPECT_EQ(s->buddy.Get(), s);  // the outer template's path "Lookout"
    EXPECT_FALSE(HasProblem(db.Problems(), "post.json")) << db.Problems().ToString();
}

TEST(Template, BadContentIsReportedByFileObjectAndFieldAndTheRestIsBuilt) {
    AssetDatabase db(FixtureRoot());
    World world;
    // Drops whatever opening the database recorded, so that the exact count at the end covers this
    // one Instantiate call.
    db.Problems().Clear();
    GameObject* g = db.Instantiate("templates/bad-sentry", nullptr, world);
    ASSERT_NE(g, nullptr);
    Sentry* s = g->GetComponent<Sentry>();
    ASSERT_NE(s, nullptr);
    // A valid field among the bad ones is still applied. The rejected ones keep their defaults:
    // speed stays 1 as declared in Sentry, and the layer stays 0.
    EXPECT_EQ(s->callSign, "kept");
    EXPECT_FLOAT_EQ(s->speed, 1);
    EXPECT_EQ(g->Layer(), 0);
    // Each text is the start of a problem, naming file, object and field. The integer field
    // refuses 2.5 instead of cutting it to 2.
    for (const char* expected : {
             "templates/bad-sentry.json: object 'Bad': field 'layer': expected a layer name, got \"Nowhere\"",
             "templates/bad-sentry.json: object 'Bad': field 'components': unknown component \"Ghost\"",
             "templates/bad-sentry.json: object 'Bad': field 'Sentry.speed': expected a number, got \"fast\"",
             "templates/bad-sentry.json: object 'Bad': field 'Sentry.ammo': expected an integer, got 2.5",
             "templates/bad-sentry.json: object 'Bad': field 'Sentry.mode': expected one of",
             "templates/bad-sentry.json: object 'Bad': field 'Sentry.model': address \"blades/katana\" is a "
             "definition, expected a template",
             "templates/bad-sentry.json: object 'Bad': field 'Sentry.muzzle': no object at path 'Body/Nope'",
             "templates/bad-sentry.json: object 'Bad': field 'Sentry.colour': unknown field of Sentry",
             "templates/bad-sentry.json: object 'Bad': field 'Sentry.tint': expected a colour",
         })
        EXPECT_TRUE(HasProblem(db.Problems(), expected)) << expected << "\n" << db.Problems().ToString();
    // Nine texts are expected and nine problems allowed, so a duplicate or an extra report fails
    // even when every expected text is found.
    EXPECT_EQ(db.Problems().Count(), 9u) << db.Problems().ToString();
}

TEST(Template, SelfNestingStopsWithAProblem) {
    AssetDatabase db(FixtureRoot());
    World world;
    GameObject* g = db.Instantiate("templates/loop", nullptr, world);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(HasProblem(db.Problems(), "templates nest too deeply"));
    // An upper bound rather than an exact number, so the nesting limit can change a little without
    // breaking the test, while runaway creation still fails.
    EXPECT_LE(world.ObjectCount(), 20u);
}

}  // namespace
}  // namespace vantora::test
