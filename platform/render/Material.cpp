/*
 * Creates materials, each with its own id and a main colour, and looks up named values in
 * materials and property blocks, giving a default for names that were not set.
 */
#include "platform/render/Material.h"

namespace Tavrik::Engine {

namespace {
// Counts from 1, so no material gets id 0.
uint64_t NextMaterialId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

Material::Material(std::string name, ShaderKind shader, Color color)
    : name_(std::move(name)), shader_(shader), id_(NextMaterialId()) {
    colors_[kColor] = color;
}

std::shared_ptr<Material> Material::Create(std::string name, Color color, ShaderKind shader) {
    return std::make_shared<Material>(std::move(name), shader, color);
}

std::shared_ptr<Material> Material::Clone() const {
    // The constructor gives the copy a fresh id and a white main colour, so the map assignments
    // that follow are needed to bring over the source's values.
    auto m = std::make_shared<Material>(name_ + " (Instance)", shader_);
    m->colors_ = colors_;
    m->floats_ = floats_;
    m->transparent = transparent;
    return m;
}

Color Material::GetColor(const std::string& property) const {
    // Uses find because operator[] would insert a missing name and cannot be called on a const
    // map.
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::White() : it->second;
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

Color MaterialPropertyBlock::GetColor(const std::string& property, Color fallback) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

float MaterialPropertyBlock::GetFloat(const std::string& property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

}  // namespace Tavrik::Engine
