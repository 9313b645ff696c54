/*
 * Drives an AudioManager through game states, settings changes and hub events, and checks the
 * calls that reach a silent audio output. State changes on the motor select the looping music, hub
 * events and clicks play one-shot effects, and the settings manager switches either group on or
 * off. The managers have to exist before the audio manager is made, and its clips are filled in
 * before the first state change. Vibration is covered too, since the same settings manager
 * controls it.
 */
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "feedback/AudioManager.h"
#include "game-flow/GameMotor.h"
#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelController.h"
#include "level-generation/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/audio/AudioSource.h"
#include "platform/backends/headless/SilentAudio.h"
#include "storage/GameSettingsManager.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/StorageEventsManager.h"
#include "support/ServicesFixture.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using Engine::AudioCall;
using Engine::AudioClip;
using Services::Haptics;

namespace {

// The samples are all zero, so only name and length matter: 2 seconds gives 44100 of them. The
// name is what the recorded calls are matched by.
AudioClip Clip(const std::string& name, double seconds) {
    return AudioClip::FromPcm(name, 1, 22050, std::vector<int16_t>(size_t(seconds * 22050), 0));
}

// The managers the audio listens to, the level hub, and an audio manager with short
// silent clips named after the game's clips. Store values for the settings can be
// written before the audio manager is made (`build` false, then Build()).
struct AudioWorld {
    // Members are built in the order they are declared, and the ones further down create objects
    // in this world's scene, so it has to stay first.
    Testing::TestWorld world;
    Testing::ServicesFixture services;
    // Installed before an audio source exists, so that every play call of the case is recorded
    // here.
    Engine::SilentAudio& out = Engine::InstallSilentAudio();
    Engine::GameObject& managers = world.scene().CreateObject("Managers");
    GameMotor& motor = managers.AddComponent<GameMotor>();
    GameSettingsManager& settings = managers.AddComponent<GameSettingsManager>();
    AudioManager* audio = nullptr;

    explicit AudioWorld(bool build = true) {
        managers.AddComponent<StorageEventsManager>();
        managers.AddComponent<InventoryManager>();
        managers.AddComponent<PlayerStatsManager>();
        // Only its hub is wanted: disabled, it does not start a game on its first frame.
        world.scene().CreateObject("LevelManager").AddComponent<LevelManager>().SetEnabled(false);
        if (build) Build();
    }
    // The body runs before the members are destroyed, so the output is uninstalled while the world
    // and its audio sources still exist.
    ~AudioWorld() { Engine::SetAudioOutput(nullptr); }

    void Build() {
        // Components are attached before their clips are assigned, so the audio manager must not
        // need a clip while it is being created.
        audio = &world.scene().CreateObject("AudioManager").AddComponent<AudioManager>();
        audio->Track_Menu_BackgroundMusic = Clip("Track_Menu_BackgroundMusic", 2);
        audio->Track_InGame_Run_Normal = Clip("Track_InGame_Run_Normal", 2);
        audio->Track_InGame_Paused = Clip("Track_InGame_Paused", 2);
        audio->Track_InGame_Finished = Clip("Track_InGame_Finished", 2);
        audio->Sfx_Menu_Button_OnClick_Main_1 = Clip("Sfx_Menu_Button_OnClick_Main_1", 0.1);
        audio->Sfx_Menu_Button_OnClick_Standard_1 = Clip("Sfx_Menu_Button_OnClick_Standard_1", 0.1);
        audio->Sfx_Hit_01 = Clip("Sfx_Hit_01", 0.1);
        audio->Sfx_Ingame_Player_Died = Clip("Sfx_Ingame_Player_Died", 0.1);
        audio->Sfx_Menu_Coins_Collected = Clip("Sfx_Menu_Coins_Collected", 0.1);
        audio->Sfx_InGame_Grabbed_Coin = Clip("Sfx_InGame_Grabbed_Coin", 0.1);
    }

    Engine::AudioSource& music() { return *audio->asBackgroundMusic; }
    // A source without a clip gives an empty name, which tests use to see that no track has been
    // chosen yet.
    std::string Track() { return music().Clip() ? music().Clip().Name() : std::string(); }
    // Counts since the last ClearCalls, or since the world was made if there was none.
    size_t Shots(const std::string& clip) { return out.Count(AudioCall::OneShot, clip); }
    LevelController& hub() { return *LevelManager::Hub(); }
};

}  // namespace

TEST_CASE("the music track follows the game state; preparing states keep the playing one") {
    AudioWorld w;
    REQUIRE(w.audio->asSfx);
    REQUIRE(w.audio->asBackgroundMusic);
    CHECK(w.audio->asSfx != w.audio->asBackgroundMusic);
    CHECK(w.Track().empty());  // nothing is chosen before the first state change

    struct Row {
        GameState state;
        const char* track;
    };
    // The order of the rows is part of the test, since a state without a track of its own shows
    // the track of the row above. INITIALIZING keeps the run track only because PLAYING comes
    // before it, and RESUMING keeps the paused one.
    const Row rows[] = {
        {GameState::INITIALIZED, "Track_Menu_BackgroundMusic"},
        {GameState::PREPARING_NEW_GAME, "Track_Menu_BackgroundMusic"},
        {GameState::READY_TO_RUN, "Track_Menu_BackgroundMusic"},
        {GameState::STARTING_TO_RUN, "Track_Menu_BackgroundMusic"},
        {GameState::PLAYING, "Track_InGame_Run_Normal"},
        {GameState::INITIALIZING, "Track_InGame_Run_Normal"},
        {GameState::PAUSED, "Track_InGame_Paused"},
        {GameState::RESUMING, "Track_InGame_Paused"},
        {GameState::PLAYING_TUTORIAL, "Track_InGame_Run_Normal"},
        {GameState::REVIVEING, "Track_InGame_Paused"},
        {GameState::FINISHED_WAITING_USER_ACTION, "Track_InGame_Finished"},
        {GameState::FINISHED, "Track_InGame_Finished"},
        {GameState::NONE, "Track_Menu_BackgroundMusic"},
    };
    for (const Row& r : rows) {
        CAPTURE(GameStateName(r.state));
        // The same motor goes through all rows, so each check covers a transition and not a fresh
        // start.
        w.motor.SetState(r.state);
        CHECK(w.Track() == r.track);
        CHECK(w.music().IsPlaying());
        CHECK(w.music().Loop());
        CHECK(w.music().Volume() == doctest::Approx(0.3f));
    }
}

TEST_CASE("a state that keeps the track does not restart it") {
    AudioWorld w;
    w.motor.SetState(GameState::PLAYING);
    w.world.advance(0.5);
    double into = w.music().Time();
    // Half a second was advanced; the looser bound leaves room for playback that starts a frame or
    // so late.
    CHECK(into > 0.4);
    w.motor.SetState(GameState::READY_TO_RUN);
    w.motor.SetState(GameState::PLAYING);  // the same clip again
    CHECK(w.music().Time() == doctest::Approx(into));
    // Equal time alone could hide a restart followed by a seek; a single Play call rules that out.
    CHECK(w.out.Count(AudioCall::Play, "Track_InGame_Run_Normal") == 1);
}

TEST_CASE("music switched off at launch: tracks are chosen but stay silent until it is on") {
    AudioWorld w(false);
    // The audio manager takes the setting when it is made, so the value has to be in the store
    // before Build.
    Engine::Preferences().SetInt("MusicEnabled", 0);
    w.Build();
    CHECK_FALSE(w.audio->bIsMusicEnabled);
    w.motor.SetState(GameState::PLAYING);
    w.motor.SetState(GameState::FINISHED);
    CHECK(w.Track() == "Track_InGame_Finished");
    CHECK_FALSE(w.music().IsPlaying());
    CHECK(w.out.Count(AudioCall::Play) == 0);

    w.settings.SetMusicIsEnabled(1);
    CHECK(w.audio->bIsMusicEnabled);
    CHECK(w.music().IsPlaying());
    // Only the track chosen last starts. The run track selected earlier was replaced while silent
    // and is not played after the fact.
    CHECK(w.out.Count(AudioCall::Play, "Track_InGame_Finished") == 1);
}

TEST_CASE("switching music off in a run pauses it at once; on again it goes on") {
    AudioWorld w;
    w.motor.SetState(GameState::PLAYING);
    w.world.advance(0.5);
    w.services.log.Clear();
    w.settings.SetMusicIsEnabled(0);
    CHECK(w.services.log.Count("PauseBackgroudMusic") == 1);
    CHECK_FALSE(w.music().IsPlaying());
    double at = w.music().Time();
    // Time passes while the music is off, so a source that went on counting would be a second
    // ahead at the last check.
    w.world.advance(1.0);

    w.settings.SetMusicIsEnabled(1);
    CHECK(w.music().IsPlaying());
    CHECK(w.Track() == "Track_InGame_Run_Normal");
    CHECK(w.music().Time() == doctest::Approx(at));  // continued, not restarted
}

TEST_CASE("click sounds by kind, and effects switched off ignore every request") {
    AudioWorld w;
    w.motor.SetState(GameState::PLAYING);
    struct Row {
        int kind;
        const char* clip;
    };
    // Kind 0 has its own sound, while 1 and 2 share the standard one.
    for (Row r :
         {Row{0, "Sfx_Menu_Button_OnClick_Main_1"}, Row{1, "Sfx_Menu_Button_OnClick_Standard_1"},
          Row{2, "Sfx_Menu_Button_OnClick_Standard_1"}}) {
        CAPTURE(r.kind);
        // The third row uses the clip of the second, so its total would already be 2; comparing
        // with the count before the click avoids that.
        size_t before = w.Shots(r.clip);
        AudioManager::Click(r.kind);
        CHECK(w.Shots(r.clip) == before + 1);
    }

    w.settings.SetSoundFxIsEnabled(0);
    CHECK_FALSE(w.audio->bIsSfxEnabled);
    // Emptied so that the zero below can be asked for over all clips together.
    w.out.ClearCalls();
    AudioManager::Click(0);
    // These effects are sequences, which may act on a later frame than the one that starts them;
    // the two steps further down give them time to do so.
    w.audio->StartSequence(w.audio->OnTreeHit(true));
    w.audio->StartSequence(w.audio->OnPlayerDied());
    w.audio->StartSequence(w.audio->OnVirtualMoneyIAPTransaction());
    w.audio->StartSequence(w.audio->OnRealMoneyIAPTransaction());
    w.hub().PlayerGrabbedCollectible(nullptr, nullptr);
    w.world.step(2);
    CHECK(w.out.Count(AudioCall::OneShot) == 0);
    CHECK(w.music().IsPlaying());  // the music is not the effects' switch

    w.settings.SetSoundFxIsEnabled(1);
    AudioManager::Click(1);
    // Exactly one since the list was emptied, so requests ignored while effects were off are not
    // made up for afterwards.
    CHECK(w.Shots("Sfx_Menu_Button_OnClick_Standard_1") == 1);
}

TEST_CASE("hits, pickups, coins, a failed level and a purchase play their effects") {
    AudioWorld w;
    struct Row {
        const char* what;
        std::function<void(LevelController&)> raise;
        const char* clip;
    };
    // The events carry null objects, so the audio side may react to the event itself but must not
    // reach into what was hit or grabbed.
    const Row rows[] = {
        {"obstacle hit", [](LevelController& h) { h.PlayerHitObstacle(nullptr); }, "Sfx_Hit_01"},
        {"moving obstacle hit", [](LevelController& h) { h.PlayerHitMovingObstacle(nullptr); },
         "Sfx_Hit_01"},
        {"collectible", [](LevelController& h) { h.PlayerGrabbedCollectible(nullptr, nullptr); },
         "Sfx_InGame_Grabbed_Coin"},
        {"finish line paid", [](LevelController& h) { h.PlayerPassedLevelEndLine(nullptr, 3); },
         "Sfx_Menu_Coins_Collected"},
        {"level failed", [](LevelController& h) { h.FailLevel(); }, "Sfx_Ingame_Player_Died"},
        {"upgrade bought", [](LevelController& h) { h.ShieldLevelUpgraded(2, 100); },
         "Sfx_Menu_Coins_Collected"},
    };
    for (const Row& r : rows) {
        CAPTURE(r.what);
        w.out.ClearCalls();
        r.raise(w.hub());
        CHECK(w.Shots(r.clip) == 1);
        // The total over all clips is checked as well, since an event that also set off a second
        // effect would pass the check by name.
        CHECK(w.out.Count(AudioCall::OneShot) == 1);
    }
}

TEST_CASE("missing clips are ignored") {
    AudioWorld w;
    // A default-constructed clip stands for a slot that was left empty. These are emptied after
    // Build, before the first state that would use them.
    w.audio->Track_InGame_Run_Normal = AudioClip();
    w.audio->Sfx_Hit_01 = AudioClip();
    w.motor.SetState(GameState::INITIALIZED);
    // Asks for the emptied run track, which must leave the source as it is instead of stopping it.
    w.motor.SetState(GameState::PLAYING);
    CHECK(w.Track() == "Track_Menu_BackgroundMusic");  // kept the last real track
    w.out.ClearCalls();
    w.hub().PlayerHitObstacle(nullptr);
    w.audio->PlaySound(AudioClip());
    CHECK(w.out.Count(AudioCall::OneShot) == 0);
}

TEST_CASE("the vibration switch silences every pulse from the next request on") {
    AudioWorld w;
    HapticsHelper::ShortStrongPulse();
    CHECK(Haptics::Recorded().size() == 1);

    w.settings.SetVibrationIsEnabled(0);
    HapticsHelper::LevelSuccess();
    HapticsHelper::VibrateHandheld();
    CHECK(Haptics::Recorded().size() == 1);
    CHECK(Haptics::VibrateCount() == 0);
    // LevelSuccess asks for two emphases and VibrateHandheld for one vibration, so three requests
    // were held back.
    CHECK(Haptics::SuppressedCount() == 3);

    w.settings.SetVibrationIsEnabled(1);
    HapticsHelper::ShortLightPulse();
    REQUIRE(Haptics::Recorded().size() == 2);
    // The last entry is the light pulse made after switching on; a replay of the suppressed ones
    // would also have made the list longer.
    CHECK(Haptics::Recorded().back().amplitude == doctest::Approx(0.7f));
}
