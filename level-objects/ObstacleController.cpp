#include "level-objects/ObstacleController.h"

#include "platform/contacts/Layers.h"

namespace Tavrik {

void ObstacleController::OnCreate() {
    nLayerPlayer = Engine::Layers::NameToLayer(strLayerPlayer);
}

const char* ObstacleTypeName(ObstacleController::ObstacleType t) {
    switch (t) {
        case ObstacleController::ObstacleType::None:
            return "None";
        case ObstacleController::ObstacleType::GroundLevel:
            return "GroundLevel";
        case ObstacleController::ObstacleType::UpperLevel:
            return "UpperLevel";
        case ObstacleController::ObstacleType::Side:
            return "Side";
    }
    return "None";
}

}  // namespace Tavrik
