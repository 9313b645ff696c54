#pragma once
// The game's music and sound effects. Picks the music track from the game state
// (menu, run, paused, finished), follows the player's music and sound settings,
// and plays the effects of clicks, hits, pickups, coins and purchases. Reached as
// AudioManager::Instance().
//
// Creation: adds the effects source, then the music source, to its own object, and
// applies the stored music and sound settings (no track is assigned yet, so nothing
// plays until a state change selects one). Enabled: subscribes to GameMotor's
// OnStateChange, the settings' music and sound events and the level hub's contact
// events (when a LevelManager exists), which end when it is disabled.
//
// The music source always holds the last track chosen, also while music is off; the
// switch only decides whether it plays. A missing clip is ignored everywhere.
#include "game-flow/GameState.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SingleInstance.h"
#include "platform/audio/AudioClip.h"

namespace Tavrik {

namespace Engine {
class AudioSource;
}

class PlayerController;
class CollectibleController;
class ObstacleController;
class MovingObstacleController;
class LevelEndLineController;

class AudioManager : public Engine::Component, public Engine::SingleInstance<AudioManager> {
  public:
    AudioManager();

    bool bIsMusicEnabled = true;
    float fMusicVolume = 0.3f;
    bool bIsSfxEnabled = true;
    float fSfxVolume = 1.0f;  // declared; effects play at the source's own volume
    Engine::Ref<Engine::AudioSource> asBackgroundMusic;
    Engine::Ref<Engine::AudioSource> asSfx;

    // Clips set in the scene. The game plays these:
    Engine::AudioClip Track_Menu_BackgroundMusic;
    Engine::AudioClip Track_InGame_Run_Normal;
    Engine::AudioClip Track_InGame_Paused;
    Engine::AudioClip Track_InGame_Finished;
    Engine::AudioClip Sfx_Menu_Button_OnClick_Main_1;
    Engine::AudioClip Sfx_Menu_Button_OnClick_Standard_1;
    Engine::AudioClip Sfx_Hit_01;
    Engine::AudioClip Sfx_Ingame_Player_Died;
    Engine::AudioClip Sfx_Menu_Coins_Collected;
    Engine::AudioClip Sfx_InGame_Grabbed_Coin;  // a collectible picked up
    // Declared for future content; nothing plays them.
    Engine::AudioClip Track_Menu_InventoryBackgroundMusic;
    Engine::AudioClip Sfx_Hit_02, Sfx_Hit_03, Sfx_Hit_04;
    Engine::AudioClip Sfx_Ingame_Enemy_Died, Sfx_Ingame_Enemy_Destroyed;
    Engine::AudioClip Sfx_Ingame_Enemy_NearMissPrecursor, Sfx_Ingame_Enemy_NearMiss;
    Engine::AudioClip Sfx_InGame_Movement_Jumped_Normal;
    Engine::AudioClip Sfx_InGame_Grabbed_Gem, Sfx_InGame_Grabbed_Magnet, Sfx_InGame_Grabbed_Shield,
        Sfx_InGame_Grabbed_DestructorBomb, Sfx_InGame_Grabbed_SpeedBooster,
        Sfx_InGame_Grabbed_MagicBox, Sfx_InGame_Grabbed_PointMultiplier;
    Engine::AudioClip Sfx_InGame_Obstacle_Trash, Sfx_InGame_Obstacle_Oil,
        Sfx_InGame_Obstacle_Static_Vehicle, Sfx_InGame_Obstacle_Moving_Vehicle;
    Engine::AudioClip Sfx_Menu_Button_OnClick_Close_Panel_1, Sfx_Menu_Inventory_Button_Buy_OnClick,
        Sfx_Menu_Inventory_Button_Equip_OnClick, Sfx_Menu_Inventory_Button_View_Vehicle_OnClick;

    // Both act on the single instance.
    static void EnableMusic(bool bEnabled);
    static void EnableSoundFx(bool bEnabled);

    void SetBackgroudMusic(const Engine::AudioClip& ac, bool bPlay);
    void PlayBackgroudMusic(bool bReset);  // bReset has no effect
    void PauseBackgroudMusic();
    void PlaySound(const Engine::AudioClip& acSfx);

    // Timed sequences of one effect each, for callers and scene bindings: start them
    // with StartSequence(audio->OnButtonClick(0)), or through Click() below.
    Engine::Sequence OnButtonClick(int nType);  // 0: the main click, else the standard one
    Engine::Sequence OnTreeHit(bool bEnabled);  // bEnabled has no effect
    Engine::Sequence OnPlayerDied();
    Engine::Sequence OnVirtualMoneyIAPTransaction();
    Engine::Sequence OnRealMoneyIAPTransaction();

    // A UI button's click sound on the single instance (none: nothing).
    static void Click(int nType);

    void OnGameStateChange(GameState gsOld, GameState gsNew);
    void OnMusicActivationChanged();
    void OnSfxActivationChanged();

  protected:
    void OnCreate() override;
    void OnEnable() override;

  private:
    void OnPlayerHitObstacle(ObstacleController* obstacle);
    void OnPlayerHitMovingObstacle(MovingObstacleController* obstacle);
    void OnPlayerGrabbedCollectible(PlayerController* player, CollectibleController* collectible);
    void OnPlayerPassedLevelEndLine(LevelEndLineController* line, int nDamageLevel);
    void OnLevelFailed();
    void OnUpgraded(int nNewLevel, float fCost);
    void Play(Engine::Sequence seq);
};

}  // namespace Tavrik
