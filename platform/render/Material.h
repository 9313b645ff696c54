#pragma once
// Materials and per-renderer property blocks.
//
// A Material is shared: every renderer that holds the same std::shared_ptr draws
// with it, so tinting it (SetColor("_Color", c)) recolours all of them at once.
// A MaterialPropertyBlock belongs to one renderer (and one of its material slots)
// and overrides the material's values for that renderer only.
// The renderer reads both each frame; changes show in the next drawn frame.
#include <map>
#include <memory>
#include <string>

#include "platform/Math.h"

namespace Tavrik::Engine {

// Which program draws a material. Renderers are sorted by shader, then material.
enum class ShaderKind {
    Lit,    // soft toon / half-Lambert light, ambient, fog; "_Color" times vertex colour
    Unlit,  // "_Color" times vertex colour, fog only
};

class Material {
  public:
    static constexpr const char* kColor = "_Color";

    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit,
                      Color color = Color::White());
    static std::shared_ptr<Material> Create(std::string name, Color color,
                                            ShaderKind shader = ShaderKind::Lit);
    // A new material with the same shader and values (a renderer's own copy).
    std::shared_ptr<Material> Clone() const;

    const std::string& Name() const { return name_; }
    ShaderKind Shader() const { return shader_; }
    void SetShader(ShaderKind s) { shader_ = s; }

    void SetColor(const std::string& property, Color c) { colors_[property] = c; }
    // The property's value, or white when the material has no such property.
    Color GetColor(const std::string& property) const;
    bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }
    void SetFloat(const std::string& property, float v) { floats_[property] = v; }
    float GetFloat(const std::string& property, float fallback = 0) const;

    // Shorthand for the main colour "_Color".
    Color MainColor() const { return GetColor(kColor); }

    // Drawn after the opaque pass, blended and sorted back to front. A main colour
    // with alpha below 1 also makes it transparent.
    bool transparent = false;
    bool IsTransparent() const { return transparent || MainColor().a < 0.999f; }

    // Unique per material, for sorting and batching.
    uint64_t Id() const { return id_; }

  private:
    std::string name_;
    ShaderKind shader_;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    uint64_t id_;
};

// Values that override a material for one renderer. Copy it out of the renderer
// (GetPropertyBlock), change it, and write it back (SetPropertyBlock).
class MaterialPropertyBlock {
  public:
    void SetColor(const std::string& property, Color c) { colors_[property] = c; }
    bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }
    // The overridden value, or `fallback` when the block does not set it.
    Color GetColor(const std::string& property, Color fallback = Color::White()) const;
    void SetFloat(const std::string& property, float v) { floats_[property] = v; }
    bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
    float GetFloat(const std::string& property, float fallback = 0) const;
    void Clear() {
        colors_.clear();
        floats_.clear();
    }
    bool IsEmpty() const { return colors_.empty() && floats_.empty(); }

  private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
};

}  // namespace Tavrik::Engine
