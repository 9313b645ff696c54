/*
 * Turns the game's events into a printed line, and when asked a CSV row, for each level that
 * finishes. A callback on every frame finds the objects that raise the events and subscribes to
 * them as they appear. The start event resets the per-level fields, the events after it fill in
 * times, earnings, finish line and last hit, and the finish event reads them all, reports the
 * level and counts it. counting_ is true only between start and finish, and the handlers for
 * money, hits and the road's end use it to leave out what happens between levels.
 */
#include "app/LevelTally.h"

#include <algorithm>
#include <cmath>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "level-generation/LevelManager.h"
#include "level-objects/MovingObstacleController.h"
#include "level-objects/ObstacleController.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "player/PlayerController.h"
#include "storage/InventoryManager.h"
#include "storage/StorageEventsManager.h"

namespace Tavrik::App {

LevelTally::LevelTally(Engine::Engine& engine, int64_t levels, std::FILE* out)
    : engine_(engine), levels_(levels), out_(out) {
    // The callback holds a bare pointer to this object and Pump keeps asking to be called again,
    // so the tally has to live for as long as the engine runs frames.
    engine_.CallEachFrame([this] { return Pump(); });
}

// Each handler captured this, so they are taken off the sources held last, under the same key they
// were subscribed with. A source that is not there gives null and is skipped.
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
        h->OnPlayerReachedRoadEnd.Unsubscribe(this);
        h->OnPlayerHitObstacle.Unsubscribe(this);
        h->OnPlayerHitMovingObstacle.Unsubscribe(this);
    }
}

// Call it before the first level finishes, or that level gets no row. The model goes into each row
// as it stands, without quoting, so it must hold no comma, quote or line break.
void LevelTally::WriteRows(std::FILE* csv, const std::string& model, uint64_t seed) {
    csv_ = csv;
    model_ = model;
    seed_ = seed;
    if (csv_) {
        std::fputs(
            "level,model,seed,result,seconds,road_seconds,finish_seconds,road_end_level,"
            "player_level,finish_line,money_earned,money_held,starting_level,shield_level,"
            "income_level,next_price,loss_cause\n",
            csv_);
        // Flushed at once, so the header is in the file even if no level ever finishes.
        std::fflush(csv_);
    }
}

// Each frame: take the game scene's motor and hub once they exist (the boot scene
// comes first).
bool LevelTally::Pump() {
    GameMotor* motor = GameMotor::Instance();
    // Comparing with the instance already held attaches the handlers once per instance instead of
    // once per frame. When another instance takes its place, the next call picks that one up. The
    // storage and the hub below follow the same rule.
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
        // A failure does two things: it closes the search for a cause and it stops the clock. A
        // completed level only stops the clock.
        hub->OnLevelFailed.Subscribe(this, [this] {
            OnFailed();
            OnLevelEnded();
        });
        hub->OnPlayerReachedRoadEnd.Subscribe(this, [this](double) { OnRoadEnd(); });
        // The name is copied out during the event, so the cause does not depend on the obstacle
        // still existing when the row is written.
        hub->OnPlayerHitObstacle.Subscribe(this, [this](ObstacleController* o) {
            if (o) OnHit(o->GetGameObject().Name());
        });
        hub->OnPlayerHitMovingObstacle.Subscribe(this, [this](MovingObstacleController* r) {
            if (r) OnHit("rival level " + std::to_string(r->GetLevel()));
        });
    }
    // True keeps the callback going, so instances that appear later are found too.
    return true;
}

// The amount is the wallet's new total, not a difference. A wallet going 100, 150, 120, 130 within
// a level gives 50 + 10 = 60 earned, though it grew by only 30.
void LevelTally::OnMoneyChanged(float amount) {
    // Earnings only: what upgrades cost is not taken off.
    if (counting_ && amount > lastMoney_) earned_ += amount - lastMoney_;
    // Updated on drops and between levels too; otherwise the next rise would be measured from an
    // outdated total.
    lastMoney_ = amount;
}

void LevelTally::OnStartGame() {
    LevelData* data = LevelManager::Data();
    level_ = data ? data->nLevelNumber : 0;
    InventoryManager* inventory = InventoryManager::Instance();
    // The balance at the start is the base for the first change, so money held from before does
    // not count as earned.
    lastMoney_ = inventory ? inventory->GetMoneyAmount() : 0.0f;
    earned_ = 0;
    // -1 stands for "has not happened yet"; the tests elsewhere are for 0 or more.
    touchTime_ = endTime_ = -1;
    finishLine_ = "-";
    counting_ = true;
    roadEndTime_ = -1;
    roadEndLevel_ = 0;
    cause_.clear();
    failed_ = false;
}

void LevelTally::OnRoadEnd() {
    // Only the first report in a level counts. The player level is taken here because the row
    // shows it beside the level at the finish.
    if (roadEndTime_ >= 0 || !counting_) return;
    roadEndTime_ = Engine::Time::TimeSinceStart();
    PlayerController* player = PlayerController::Instance();
    roadEndLevel_ = player ? player->GetPlayerLevel() : 0;
}

// The last thing that hit the character before the run failed; hits reported in the frame
// of the failure count too (the failure may be told before the hit that caused it).
void LevelTally::OnHit(std::string cause) {
    if (!counting_) return;
    // With a failure in frame 900, a hit reported later in frame 900 still replaces the cause, and
    // one in frame 901 does not.
    if (!failed_ || Engine::Time::FrameCount() == failFrame_) cause_ = std::move(cause);
}

void LevelTally::OnFailed() {
    // A repeated failure must not move failFrame_, which would let later hits replace the cause.
    if (failed_) return;
    failed_ = true;
    failFrame_ = Engine::Time::FrameCount();
}

void LevelTally::OnFirstTouch() {
    touchTime_ = Engine::Time::TimeSinceStart();
}

void LevelTally::OnStopped(LevelEndLineController*, int nDamageLevel) {
    // The podium event writes the same field, so whichever comes last is reported; "-" stays if
    // neither came.
    finishLine_ = std::to_string(nDamageLevel);
}

void LevelTally::OnPodium() {
    finishLine_ = "podium";
}

void LevelTally::OnLevelEnded() {
    // The first ending event fixes the time. The finish event may come later, and the wait between
    // the two is not part of the level's seconds.
    if (endTime_ < 0) endTime_ = Engine::Time::TimeSinceStart();
}

void LevelTally::OnFinishGame(bool bWin) {
    // A finish without a start before it, or a second finish for the same start, is neither
    // printed nor counted.
    if (!counting_) return;
    counting_ = false;
    PlayerController* player = PlayerController::Instance();
    float money = earned_;
    // Without an ending event the level ends now. A touch at 12.0 and an end at 43.2 give 31.2
    // seconds; a level that was never touched gives 0.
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
    if (csv_) WriteRow(bWin, player ? player->GetPlayerLevel() : 0, money, seconds);
    // Comes after the line and the row are out, so the last level is in both. A limit of 0 or less
    // never quits.
    if (levels_ > 0 && finished_ >= levels_) engine_.Quit();
}

// Needs csv_ to be set; OnFinishGame checks that before it calls.
void LevelTally::WriteRow(bool bWin, int playerLevel, float money, double seconds) {
    InventoryManager* inventory = InventoryManager::Instance();
    LevelManager* manager = LevelManager::Instance();
    double end = endTime_ >= 0 ? endTime_ : Engine::Time::TimeSinceStart();
    // A run that never reached the road's end counts wholly as road. Otherwise the two parts add
    // up to the level's seconds: touch at 10, road end at 30 and end at 41.2 give 20.00 and 11.20.
    double road = seconds, finish = 0;
    if (roadEndTime_ >= 0 && touchTime_ >= 0) {
        road = roadEndTime_ - touchTime_;
        finish = end - roadEndTime_;
    }
    // Stays 0 when there is no manager to ask for the three costs.
    float price = 0;
    if (manager)
        price = std::min({manager->CalculateCostForNextStartingLevelUpgrade(false),
                          manager->CalculateCostForNextShieldUpgrade(false),
                          manager->CalculateCostForNextIncomeUpgrade(false)});
    auto whole = [](double v) { return std::to_string(static_cast<long long>(std::llround(v))); };
    // Names are the game's own (letters, digits, underscores, spaces): no quoting needed,
    // but a comma or quote would still be quoted.
    std::string cause = bWin ? std::string() : (cause_.empty() ? "unknown" : cause_);
    if (cause.find_first_of(",\"\n") != std::string::npos) {
        // CSV quoting: the field is wrapped in quotes and each quote inside is doubled, so a"b,c
        // becomes "a""b,c".
        std::string q = "\"";
        for (char c : cause)
            q += c == '"' ? std::string("\"\"") : std::string(1, c);
        cause = q + "\"";
    }
    // The order of these fields has to match the header in WriteRows; a column added to one must
    // be added to the other.
    std::string row = std::to_string(level_) + "," + model_ + "," + std::to_string(seed_) + "," +
                      (bWin ? "won" : "lost") + "," + Engine::FormatFixed(seconds, 1) + "," +
                      Engine::FormatFixed(road, 2) + "," + Engine::FormatFixed(finish, 2) + "," +
                      std::to_string(roadEndTime_ >= 0 ? roadEndLevel_ : 0) + "," +
                      std::to_string(playerLevel) + "," + finishLine_ + "," + whole(money) + "," +
                      whole(inventory ? inventory->GetMoneyAmount() : 0.0f) + "," +
                      std::to_string(inventory ? inventory->GetStartingLevel() : 0) + "," +
                      std::to_string(inventory ? inventory->GetShieldLevel() : 0) + "," +
                      std::to_string(inventory ? inventory->GetIncomeLevel() : 0) + "," +
                      whole(price) + "," + cause + "\n";
    std::fputs(row.c_str(), csv_);
    // Flushed per row, so the finished levels are in the file even if the run is cut short.
    std::fflush(csv_);
}

}  // namespace Tavrik::App
