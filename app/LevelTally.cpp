#include "app/LevelTally.h"

#include <cmath>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "level-generation/LevelManager.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/Time.h"
#include "player/PlayerController.h"
#include "storage/InventoryManager.h"
#include "storage/StorageEventsManager.h"

namespace Tavrik::App {

LevelTally::LevelTally(Engine::Engine& engine, int64_t levels, std::FILE* out)
    : engine_(engine), levels_(levels), out_(out) {
    engine_.CallEachFrame([this] { return Pump(); });
}

LevelTally::~LevelTally() {
    if (GameMotor* m = motor_.Get()) {
        m->OnStartGame.Unsubscribe(this);
        m->OnFinishGame.Unsubscribe(this);
    }
    if (StorageEventsManager* s = storage_.Get()) s->OnStorageMoneyAmountChanged.Unsubscribe(this);
    if (LevelController* h = hub_.Get()) {
        h->OnFirstTouchOccured.Unsubscribe(this);
        h->OnPlayerStoppedAtLevelEndLine.Unsubscribe(this);
        h->OnLevelEndPodiumReached.Unsubscribe(this);
        h->OnLevelCompleted.Unsubscribe(this);
        h->OnLevelFailed.Unsubscribe(this);
    }
}

// Each frame: take the game scene's motor and hub once they exist (the boot scene
// comes first).
bool LevelTally::Pump() {
    GameMotor* motor = GameMotor::Instance();
    if (motor && motor != motor_.Get()) {
        motor_ = motor;
        motor->OnStartGame.Subscribe(this, [this] { OnStartGame(); });
        motor->OnFinishGame.Subscribe(this, [this](bool w) { OnFinishGame(w); });
    }
    StorageEventsManager* storage = StorageEventsManager::Instance();
    if (storage && storage != storage_.Get()) {
        storage_ = storage;
        storage->OnStorageMoneyAmountChanged.Subscribe(this,
                                                       [this](float f) { OnMoneyChanged(f); });
    }
    LevelController* hub = LevelManager::Hub();
    if (hub && hub != hub_.Get()) {
        hub_ = hub;
        hub->OnFirstTouchOccured.Subscribe(this, [this] { OnFirstTouch(); });
        hub->OnPlayerStoppedAtLevelEndLine.Subscribe(
            this, [this](LevelEndLineController* l, int d) { OnStopped(l, d); });
        hub->OnLevelEndPodiumReached.Subscribe(this, [this] { OnPodium(); });
        hub->OnLevelCompleted.Subscribe(this, [this] { OnLevelEnded(); });
        hub->OnLevelFailed.Subscribe(this, [this] { OnLevelEnded(); });
    }
    return true;
}

void LevelTally::OnMoneyChanged(float amount) {
    // Earnings only: what upgrades cost is not taken off.
    if (counting_ && amount > lastMoney_) earned_ += amount - lastMoney_;
    lastMoney_ = amount;
}

void LevelTally::OnStartGame() {
    LevelData* data = LevelManager::Data();
    level_ = data ? data->nLevelNumber : 0;
    InventoryManager* inventory = InventoryManager::Instance();
    lastMoney_ = inventory ? inventory->GetMoneyAmount() : 0.0f;
    earned_ = 0;
    touchTime_ = endTime_ = -1;
    finishLine_ = "-";
    counting_ = true;
}

void LevelTally::OnFirstTouch() {
    touchTime_ = Engine::Time::TimeSinceStart();
}

void LevelTally::OnStopped(LevelEndLineController*, int nDamageLevel) {
    finishLine_ = std::to_string(nDamageLevel);
}

void LevelTally::OnPodium() {
    finishLine_ = "podium";
}

void LevelTally::OnLevelEnded() {
    if (endTime_ < 0) endTime_ = Engine::Time::TimeSinceStart();
}

void LevelTally::OnFinishGame(bool bWin) {
    if (!counting_) return;
    counting_ = false;
    PlayerController* player = PlayerController::Instance();
    float money = earned_;
    double end = endTime_ >= 0 ? endTime_ : Engine::Time::TimeSinceStart();
    double seconds = touchTime_ >= 0 ? end - touchTime_ : 0.0;
    gameSeconds_ += seconds;
    ++finished_;
    std::string line = "level " + std::to_string(level_) + ": " + (bWin ? "won" : "lost") +
                       ", player level " + std::to_string(player ? player->GetPlayerLevel() : 0) +
                       ", finish line " + finishLine_ + ", money " +
                       std::to_string(static_cast<long long>(std::lround(money))) + ", " +
                       Engine::FormatFixed(seconds, 1) + " s\n";
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
    if (levels_ > 0 && finished_ >= levels_) engine_.Quit();
}

}  // namespace Tavrik::App
