#pragma once
// A shader choice plus named properties ("_Tint", "_viewDistance", "_MainTex"...).
// Properties are set and read by name; a name the shader does not use is kept
// (so game code may set it freely) and simply has no visible effect.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"

namespace vantora {

class Material {
  public:
    // The built-in shaders.
    enum class Shader {
        Lit = 0,     // per-vertex colour x _Tint, one directional light + ambient; _Emission, _Blink
        FovFan = 1,  // unlit floor fan: _Tint, fading with distance from the origin over _viewDistance
        Sprite = 2,  // unlit textured: _MainTex x vertex colour x _Tint, alpha blended
        Unlit = 3,   // unlit colour: vertex colour x _Tint (laser beams, glows)
    };
    // How the material mixes with what is behind it.
    enum class Blend { Opaque = 0, Alpha = 1, Additive = 2 };

    explicit Material(Shader shader = Shader::Lit, std::string name = "Material");

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Shader GetShader() const { return shader_; }
    void SetShader(Shader s) { shader_ = s; }
    Blend GetBlend() const { return blend_; }
    void SetBlend(Blend b) { blend_ = b; }
    // Drawn after opaque geometry and sorted back to front when not Opaque.
    bool IsTransparent() const { return blend_ != Blend::Opaque; }
    // Larger draws later among transparent materials of equal depth (fans under sprites).
    int renderQueue = 0;

    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, const Color& value);
    void SetTexture(std::string_view name, UiTextureId texture);
    // The value of a property, or `fallback` when unset or of another kind.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    Color GetColor(std::string_view name, const Color& fallback = Color::White()) const;
    UiTextureId GetTexture(std::string_view name, UiTextureId fallback = 0) const;
    bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }
    // Grows on every property or shader change.
    std::uint32_t Version() const { return version_; }

    // An independent copy (the same properties, its own future edits).
    std::shared_ptr<Material> Clone() const;

  private:
    enum class Kind { Float, Color, Texture };
    struct Property {
        std::string name;
        Kind kind;
        Vector4 value{0};  // a float in x, a colour in xyzw
        UiTextureId texture = 0;
    };
    const Property* Find(std::string_view name) const;
    Property& Slot(std::string_view name, Kind kind);

    std::string name_;
    Shader shader_;
    Blend blend_ = Blend::Opaque;
    std::vector<Property> properties_;
    std::uint32_t version_ = 1;
};

}  // namespace vantora
