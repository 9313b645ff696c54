/*
 * Manages a renderer's place in the scene's render list, its materials and the colour it is drawn
 * with. Slot 0 may be shared between renderers until OwnMaterial clones it; `ownMaterial_` records
 * that, and both material setters clear it. Colour lookups go from the slot's block through the
 * renderer's block to the material.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/GameObject.h"
#include "platform/render/RenderList.h"

namespace Tavrik::Engine {

void MeshRenderer::OnEnable() {
    RenderList<MeshRenderer>::Join(this);
}

void MeshRenderer::OnDisable() {
    RenderList<MeshRenderer>::Leave(this);
}

MeshFilter* MeshRenderer::Filter() const {
    if (MeshFilter* f = filter_.Get()) return f;
    MeshFilter* f = GetGameObject().GetComponent<MeshFilter>();
    // Stored even when null, so an object without a MeshFilter is searched again on the next call.
    filter_ = f;
    return f;
}

const std::shared_ptr<Material>& MeshRenderer::SharedMaterial() const {
    // The return type is a reference, so the empty case needs a null pointer that outlives the
    // call.
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_[0];
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_[0] = std::move(m);
    ownMaterial_ = false;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> ms) {
    materials_ = std::move(ms);
    ownMaterial_ = false;
}

std::shared_ptr<Material> MeshRenderer::OwnMaterial() {
    if (materials_.empty()) materials_.push_back(std::make_shared<Material>());
    // Clones once per material set; without the flag, every call would swap in another copy and
    // changes made through an earlier pointer would no longer show. A null slot 0 stays null.
    if (!ownMaterial_ && materials_[0]) {
        materials_[0] = materials_[0]->Clone();
        ownMaterial_ = true;
    }
    return materials_[0];
}

void MeshRenderer::GetPropertyBlock(MaterialPropertyBlock& out, size_t slot) const {
    out = slot < slotBlocks_.size() ? slotBlocks_[slot] : MaterialPropertyBlock{};
}

void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& b, size_t slot) {
    // Setting slot 2 first gives three entries, two of them empty, which is why HasPropertyBlock
    // tests the contents and not the size.
    if (slot >= slotBlocks_.size()) slotBlocks_.resize(slot + 1);
    slotBlocks_[slot] = b;
}

bool MeshRenderer::HasPropertyBlock() const {
    if (!block_.IsEmpty()) return true;
    for (const auto& b : slotBlocks_)
        if (!b.IsEmpty()) return true;
    return false;
}

Color MeshRenderer::EffectiveColor(size_t slot) const {
    const char* key = Material::kColor;
    if (slot < slotBlocks_.size() && slotBlocks_[slot].HasColor(key))
        return slotBlocks_[slot].GetColor(key);
    if (block_.HasColor(key)) return block_.GetColor(key);
    if (slot < materials_.size() && materials_[slot]) return materials_[slot]->MainColor();
    return Color::White();
}

MeshRenderer& SetMesh(GameObject& o, std::shared_ptr<MeshData> mesh,
                      std::shared_ptr<Material> material) {
    o.GetOrAddComponent<MeshFilter>().SetMesh(std::move(mesh));
    MeshRenderer& r = o.GetOrAddComponent<MeshRenderer>();
    r.SetSharedMaterial(std::move(material));
    return r;
}

}  // namespace Tavrik::Engine
