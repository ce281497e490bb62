/*
 * Keeps a material's parameters in a short list that is searched by name from the front. The
 * setters go through Slot, which reuses or adds an entry, and then raise the version. The getters
 * go through Find and hand back the fallback unless the stored kind matches.
 */
#include "engine/render/Material.h"

namespace vantora {

Material::Material(Shader shader, std::string name) : name_(std::move(name)), shader_(shader) {
    // These two shaders start out blended, so IsTransparent holds for them until SetBlend changes
    // it; the others start Opaque.
    if (shader == Shader::FovFan || shader == Shader::Sprite) blend_ = Blend::Alpha;
}

const Material::Property* Material::Find(std::string_view name) const {
    for (const auto& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

Material::Property& Material::Slot(std::string_view name, Kind kind) {
    for (auto& p : properties_)
        if (p.name == name) {
            // One name has one entry, whatever its kind: after SetFloat and then SetTexture on the
            // same name, GetFloat gives its fallback.
            p.kind = kind;
            return p;
        }
    properties_.push_back(Property{std::string(name), kind});
    return properties_.back();
}

void Material::SetFloat(std::string_view name, float value) {
    Slot(name, Kind::Float).value = Vector4(value, 0, 0, 0);
    ++version_;
}

void Material::SetColor(std::string_view name, const Color& c) {
    Slot(name, Kind::Color).value = Vector4(c.r, c.g, c.b, c.a);
    ++version_;
}

void Material::SetTexture(std::string_view name, UiTextureId texture) {
    Slot(name, Kind::Texture).texture = texture;
    ++version_;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const Property* p = Find(name);
    return p && p->kind == Kind::Float ? p->value.x : fallback;
}

Color Material::GetColor(std::string_view name, const Color& fallback) const {
    const Property* p = Find(name);
    if (!p || p->kind != Kind::Color) return fallback;
    return {p->value.x, p->value.y, p->value.z, p->value.w};
}

UiTextureId Material::GetTexture(std::string_view name, UiTextureId fallback) const {
    const Property* p = Find(name);
    return p && p->kind == Kind::Texture ? p->texture : fallback;
}

std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(shader_, name_);
    // The constructor picks the blend from the shader, so a blend set later must be copied over
    // it. The version is not copied and restarts at 1.
    m->blend_ = blend_;
    m->renderQueue = renderQueue;
    m->properties_ = properties_;
    return m;
}

}  // namespace vantora
