/*
 * Builds the named model under its own object on waking, then passes the object's layer and tint
 * on to the parts.
 */
#include "engine/render/Model.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"
#include "engine/scene/GameObject.h"

namespace vantora {

VANTORA_COMPONENT(Model) {
    f.Field("model", &Model::model);
    f.Field("tint", &Model::tint);
}

void Model::Awake() {
    if (model.empty()) {
        Log::Error("Model on '" + GetGameObject().Name() + "': field 'model' is empty");
        return;
    }
    GameObject* root = Models::Build(model, &GetTransform());
    if (!root) {
        Log::Error("Model on '" + GetGameObject().Name() + "': field 'model': no model named '" + model +
                   "'");
        return;
    }
    root_.Reset(root);
    // Copies the given layer down so physics or culling by layer sees every part.
    root->SetLayerRecursively(GetGameObject().Layer());
    // White would multiply by one, so the walk is skipped.
    if (tint == Color::White()) return;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
        for (int i = 0; i < r->MaterialCount(); ++i)
            if (Material* m = r->GetMaterial(i)) {
                // Each channel is multiplied, alpha too: a tint of {0.5, 1, 1, 1} turns a glow of
                // {1, 0.25, 0.2, 1} into {0.5, 0.25, 0.2, 1}.
                const Color c = m->GetColor("_Tint");
                m->SetColor("_Tint", {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
            }
}

}  // namespace vantora
