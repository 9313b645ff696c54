#pragma once
// MeshFilter holds the mesh of an object; MeshRenderer draws it with its
// materials and per-slot property blocks. The renderer reads them every frame
// (enabled renderers are listed in RenderList<MeshRenderer>); neither has
// per-frame work of its own.
//
// Objects that share one MeshData and one Material are drawn together in one
// instanced call, so reuse the shared primitives of Meshes.h where you can.
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderList.h"

namespace Tavrik::Engine {

class MeshFilter : public Component {
  public:
    MeshFilter() { wantsFrame_ = wantsAfterFrame_ = false; }
    explicit MeshFilter(std::shared_ptr<MeshData> mesh) : MeshFilter() { mesh_ = std::move(mesh); }

    const std::shared_ptr<MeshData>& Mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<MeshData> mesh) { mesh_ = std::move(mesh); }

  private:
    std::shared_ptr<MeshData> mesh_;
};

class MeshRenderer : public Component, public RenderListSlot {
  public:
    MeshRenderer() { wantsFrame_ = wantsAfterFrame_ = false; }
    explicit MeshRenderer(std::shared_ptr<Material> material) : MeshRenderer() {
        SetSharedMaterial(std::move(material));
    }

    // Slot 0 is what the mesh is drawn with; further slots are kept for code
    // that walks every slot (our meshes have one part each).
    const std::shared_ptr<Material>& SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> ms);
    size_t MaterialCount() const { return materials_.size(); }
    // This renderer's own copy of slot 0, made on first use (changes then affect
    // this renderer only).
    std::shared_ptr<Material> OwnMaterial();

    // Property blocks: the whole renderer (no slot) or one material slot.
    // Get copies the current block into `out` (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& b) { block_ = b; }
    // One colour of the renderer's block, the rest of it kept: a fade that sets it
    // every frame copies and allocates nothing.
    void SetPropertyColor(const std::string& property, Color c) { block_.SetColor(property, c); }
    void GetPropertyBlock(MaterialPropertyBlock& out, size_t slot) const;
    void SetPropertyBlock(const MaterialPropertyBlock& b, size_t slot);
    bool HasPropertyBlock() const;

    // The colour slot 0 is drawn with: the slot's block, else the renderer's block,
    // else the material's "_Color".
    Color EffectiveColor(size_t slot = 0) const;

    bool visible = true;  // off: kept but not drawn

    // The MeshFilter on the same object (found once, again after it is gone).
    MeshFilter* Filter() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    mutable Ref<MeshFilter> filter_;
    std::vector<std::shared_ptr<Material>> materials_;
    MaterialPropertyBlock block_;
    std::vector<MaterialPropertyBlock> slotBlocks_;
    bool ownMaterial_ = false;
};

class GameObject;

// Gives `o` a MeshFilter with `mesh` and a MeshRenderer with the shared `material`
// (or replaces what it has) and returns the renderer.
MeshRenderer& SetMesh(GameObject& o, std::shared_ptr<MeshData> mesh,
                      std::shared_ptr<Material> material);

}  // namespace Tavrik::Engine
