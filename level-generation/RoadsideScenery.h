#pragma once
// Trees and bushes beside the road and pillars under its raised stretches, laid anew
// for every level when the hub announces the spawned level. Draws from its own
// generator, seeded with the level number, never from the global one. The pieces are
// this component's own children, kept from level to level and moved into place (the
// ones a shorter level does not need are switched off): a few hundred props made and
// freed again for every level would be most of the work of preparing it, and they are
// only ever drawn. The scene gives it its meshes and materials.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class GameObject;
struct MeshData;
class Material;
}  // namespace Engine

class RoadsideScenery : public Engine::Component {
  public:
    RoadsideScenery() { wantsFrame_ = wantsAfterFrame_ = false; }

    std::shared_ptr<Engine::MeshData> trees[2];  // baked trunk and crown, 1 m tall
    std::shared_ptr<Engine::Material> white, bush, pillar;

  protected:
    void OnEnable() override;

  private:
    // The next piece, made only when every kept one is in use.
    Engine::GameObject& Piece(const char* name, std::shared_ptr<Engine::MeshData> mesh,
                              std::shared_ptr<Engine::Material> material, Engine::Vec3 position,
                              Engine::Vec3 scale, Engine::Vec3 euler = {});
    void OnLevelSpawned();
    void Lay();

    std::vector<Engine::Ref<Engine::GameObject>> pieces_;  // in the order laid
    size_t used_ = 0;
};

}  // namespace Tavrik
