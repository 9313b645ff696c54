#pragma once
// Bakes the meshes below an object into one mesh in that object's own space, each
// part's drawn colour (its block's, else its material's "_Color", times its vertex
// colours) kept as vertex colours. For figures and props that never move their parts
// apart: a copied template then makes one object and one draw instead of one per part.
// Draw the result with a white material. Where parts have coarse copies (the shared
// primitives do), the result has one too, baked from them.
#include <functional>
#include <memory>

#include "platform/render/MeshData.h"

namespace Tavrik::Engine {

class GameObject;

// Every active MeshFilter with a MeshRenderer at or below `root`.
std::shared_ptr<MeshData> BakeMeshes(const GameObject& root);

// Builds a throwaway object with `build`, bakes it and frees it again: a baked mesh
// made before any scene exists (templates are made while their scene is assembled).
std::shared_ptr<MeshData> BakeMeshes(const std::function<void(GameObject& root)>& build);

}  // namespace Tavrik::Engine
