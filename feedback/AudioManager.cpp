/*
 * Translates game events into sound. State changes pick a looping track through SetBackgroudMusic,
 * while contacts, clicks and upgrades end in one-shot effects through PlaySound. The player's
 * settings are copied into two flags, which PlayBackgroudMusic and PlaySound consult at the moment
 * of playing. Some effects travel as sequences through Play, which needs the component active;
 * others call PlaySound directly.
 */
#include "feedback/AudioManager.h"

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "storage/GameSettingsManager.h"

namespace Tavrik {

namespace {
// Without a settings manager everything counts as switched on (the stored defaults).
bool MusicSetting() {
    GameSettingsManager* s = GameSettingsManager::Instance();
    // Any value above 0 means on: 1 gives true, 0 gives false.
    return !s || s->GetMusicIsEnabled() > 0;
}
bool SfxSetting() {
    GameSettingsManager* s = GameSettingsManager::Instance();
    return !s || s->GetSoundFxIsEnabled() > 0;
}
}  // namespace

AudioManager::AudioManager() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

void AudioManager::OnCreate() {
    Engine::GameObject& go = GetGameObject();
    asSfx = &go.AddComponent<Engine::AudioSource>();
    asBackgroundMusic = &go.AddComponent<Engine::AudioSource>();
    // The music source has no clip yet, so this only sets the flag: both the play and the pause
    // branch stop at the clip check.
    EnableMusic(MusicSetting());
    EnableSoundFx(SfxSetting());
}

void AudioManager::OnEnable() {
    // The three lookups are independent: a missing motor, settings manager or hub costs only its
    // own subscriptions. The current game state is not read here, so music is chosen at the next
    // state change.
    if (GameMotor* motor = GameMotor::Instance())
        Own(motor->OnStateChange.Subscribe(this, &AudioManager::OnGameStateChange));
    if (GameSettingsManager* s = GameSettingsManager::Instance()) {
        Own(s->OnMusicActivationChanged.Subscribe(this, &AudioManager::OnMusicActivationChanged));
        Own(s->OnSfxActivationChanged.Subscribe(this, &AudioManager::OnSfxActivationChanged));
    }
    if (LevelController* hub = LevelRun::Hub()) {
        Own(hub->OnPlayerHitObstacle.Subscribe(this, &AudioManager::OnPlayerHitObstacle));
        Own(hub->OnPlayerHitMovingObstacle.Subscribe(this,
                                                     &AudioManager::OnPlayerHitMovingObstacle));
        Own(hub->OnPlayerGrabbedCollectible.Subscribe(this,
                                                      &AudioManager::OnPlayerGrabbedCollectible));
        Own(hub->OnPlayerPassedLevelEndLine.Subscribe(this,
                                                      &AudioManager::OnPlayerPassedLevelEndLine));
        Own(hub->OnLevelFailed.Subscribe(this, &AudioManager::OnLevelFailed));
        Own(hub->OnStartingLevelUpgraded.Subscribe(this, &AudioManager::OnUpgraded));
        Own(hub->OnShieldLevelUpgraded.Subscribe(this, &AudioManager::OnUpgraded));
        Own(hub->OnIncomeLevelUpgraded.Subscribe(this, &AudioManager::OnUpgraded));
    }
}

void AudioManager::EnableMusic(bool bEnabled) {
    AudioManager* self = Instance();
    if (!self) return;
    // Must come before the call below, because PlayBackgroudMusic reads this flag. In the reverse
    // order, switching music on would still find false and stay silent.
    self->bIsMusicEnabled = bEnabled;
    if (bEnabled)
        self->PlayBackgroudMusic(false);
    else
        self->PauseBackgroudMusic();
}

void AudioManager::EnableSoundFx(bool bEnabled) {
    // Only gates later requests; an effect that has already started is not cut off.
    if (AudioManager* self = Instance()) self->bIsSfxEnabled = bEnabled;
}

void AudioManager::SetBackgroudMusic(const Engine::AudioClip& ac, bool bPlay) {
    Engine::AudioSource* music = asBackgroundMusic.Get();
    // An empty clip leaves the current track as it is.
    if (!ac || !music) return;
    music->SetClip(ac);
    // The volume is read here, so a change to fMusicVolume is heard only once a track is set
    // again.
    music->SetVolume(fMusicVolume);
    music->SetLoop(true);
    if (bPlay) PlayBackgroudMusic(false);
}

void AudioManager::PlayBackgroudMusic(bool) {
    Engine::AudioSource* music = asBackgroundMusic.Get();
    // Music that is already playing is left alone, so repeated calls do not restart it.
    if (music && music->Clip() && bIsMusicEnabled && !music->IsPlaying()) music->Play();
}

void AudioManager::PauseBackgroudMusic() {
    Engine::Log("PauseBackgroudMusic");
    Engine::AudioSource* music = asBackgroundMusic.Get();
    if (music && music->Clip() && music->IsPlaying()) music->Pause();
}

void AudioManager::PlaySound(const Engine::AudioClip& acSfx) {
    Engine::AudioSource* sfx = asSfx.Get();
    if (sfx && acSfx && bIsSfxEnabled) sfx->PlayOneShot(acSfx);
}

Engine::Sequence AudioManager::OnButtonClick(int nType) {
    PlaySound(nType == 0 ? Sfx_Menu_Button_OnClick_Main_1 : Sfx_Menu_Button_OnClick_Standard_1);
    // The co_await makes this function a coroutine; without it the body would be an ordinary
    // function that returns no Sequence. The other effect sequences end the same way for that
    // reason.
    co_await Engine::NextFrame();
}

Engine::Sequence AudioManager::OnTreeHit(bool) {
    PlaySound(Sfx_Hit_01);
    co_await Engine::NextFrame();
}

Engine::Sequence AudioManager::OnPlayerDied() {
    PlaySound(Sfx_Ingame_Player_Died);
    co_await Engine::NextFrame();
}

Engine::Sequence AudioManager::OnVirtualMoneyIAPTransaction() {
    PlaySound(Sfx_Menu_Coins_Collected);
    co_await Engine::NextFrame();
}

Engine::Sequence AudioManager::OnRealMoneyIAPTransaction() {
    PlaySound(Sfx_Menu_Coins_Collected);
    co_await Engine::NextFrame();
}

void AudioManager::Play(Engine::Sequence seq) {
    // While the component is inactive or disabled, the sequence is discarded without being
    // started.
    if (IsActiveAndEnabled()) StartSequence(std::move(seq));
}

void AudioManager::Click(int nType) {
    if (AudioManager* self = Instance()) self->Play(self->OnButtonClick(nType));
}

void AudioManager::OnGameStateChange(GameState, GameState gsNew) {
    // Stays null for states not listed, which keeps the current track. After ExitGame, NONE
    // selects the menu track; PREPARING_NEW_GAME, READY_TO_RUN and STARTING_TO_RUN leave it, and
    // PLAYING switches to the run track.
    const Engine::AudioClip* track = nullptr;
    switch (gsNew) {
        case GameState::NONE:
        case GameState::INITIALIZED:
            track = &Track_Menu_BackgroundMusic;
            break;
        case GameState::PLAYING:
        case GameState::PLAYING_TUTORIAL:
            track = &Track_InGame_Run_Normal;
            break;
        case GameState::PAUSED:
        case GameState::RESUMING:
        case GameState::REVIVEING:
            track = &Track_InGame_Paused;
            break;
        case GameState::FINISHED_WAITING_USER_ACTION:
        case GameState::FINISHED:
            track = &Track_InGame_Finished;
            break;
        default:
            break;
    }
    if (!track) return;
    if (AudioManager* self = Instance()) self->SetBackgroudMusic(*track, true);
}

void AudioManager::OnMusicActivationChanged() {
    // The event carries no value, so the setting is read again.
    EnableMusic(MusicSetting());
}

void AudioManager::OnSfxActivationChanged() {
    EnableSoundFx(SfxSetting());
}

void AudioManager::OnPlayerHitObstacle(ObstacleController*) {
    Play(OnTreeHit(true));
}

void AudioManager::OnPlayerHitMovingObstacle(MovingObstacleController*) {
    Play(OnTreeHit(true));
}

void AudioManager::OnPlayerGrabbedCollectible(PlayerController*, CollectibleController*) {
    // Played directly, so unlike the hit sounds it does not pass the active check in Play.
    PlaySound(Sfx_InGame_Grabbed_Coin);
}

void AudioManager::OnPlayerPassedLevelEndLine(LevelEndLineController*, int) {
    PlaySound(Sfx_Menu_Coins_Collected);
}

void AudioManager::OnLevelFailed() {
    Play(OnPlayerDied());
}

// The new level and the cost are ignored: all three upgrade kinds give the same coin sound.
void AudioManager::OnUpgraded(int, float) {
    Play(OnVirtualMoneyIAPTransaction());
}

}  // namespace Tavrik
