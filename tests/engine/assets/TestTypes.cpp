/*
 * Registers the names under which asset files set the members of the test component and
 * definitions. The strings are a contract with the fixtures: renaming one makes content that uses
 * it report an unknown field.
 */
#include "tests/engine/assets/TestTypes.h"

namespace vantora::test {

VANTORA_COMPONENT(Sentry) {
    f.Field("speed", &Sentry::speed);
    f.Field("ammo", &Sentry::ammo);
    f.Field("alert", &Sentry::alert);
    f.Field("callSign", &Sentry::callSign);
    f.Field("mode", &Sentry::mode);
    f.Field("tint", &Sentry::tint);
    f.Field("offset", &Sentry::offset);
    // The kind limits what the address may name; a definition's address here is reported as a
    // problem.
    f.Field("model", &Sentry::model, AssetKind::Template);
    f.Field("route", &Sentry::route);
    f.Field("muzzle", &Sentry::muzzle);
    f.Field("buddy", &Sentry::buddy);
    // Two member pointers reach through sights, so content writes plain "range".
    f.Field("range", &Sentry::sights, &Sights::range);
    f.Field("eye", &Sentry::sights, &Sights::eye);
}

VANTORA_DEFINITION(Blade) {
    f.Field("attackRadius", &Blade::attackRadius);
    f.Field("cost", &Blade::cost);
    f.Field("mode", &Blade::mode);
    f.Field("model", &Blade::model, AssetKind::Template);
    f.Field("combo", &Blade::combo);
    f.Field("displayName", &Blade::displayName);
}

VANTORA_DEFINITION(Scroll) {
    f.Field("pages", &Scroll::pages);
}

VANTORA_DEFINITION(Charm) {
    f.Field("price", &Charm::price);
}

}  // namespace vantora::test
