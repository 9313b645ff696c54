#include "scenes/Views.h"

#include "feedback/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/audio/AudioClipLibrary.h"

namespace Tavrik {

void BuildAudio(Engine::Scene& scene) {
    Engine::AudioClipLibrary& clips = Engine::AudioClips();
    AudioManager& audio = scene.CreateObject("AudioManager").AddComponent<AudioManager>();
    audio.Track_Menu_BackgroundMusic = clips.Get("Track_Menu_BackgroundMusic");
    audio.Track_InGame_Run_Normal = clips.Get("Track_InGame_Run_Normal");
    audio.Track_InGame_Paused = clips.Get("Track_InGame_Paused");
    audio.Track_InGame_Finished = clips.Get("Track_InGame_Finished");
    audio.Sfx_Menu_Button_OnClick_Main_1 = clips.Get("Sfx_Menu_Button_OnClick_Main_1");
    audio.Sfx_Menu_Button_OnClick_Standard_1 = clips.Get("Sfx_Menu_Button_OnClick_Standard_1");
    audio.Sfx_Hit_01 = clips.Get("Sfx_Hit_01");
    audio.Sfx_Ingame_Player_Died = clips.Get("Sfx_Ingame_Player_Died");
    audio.Sfx_Menu_Coins_Collected = clips.Get("Sfx_Menu_Coins_Collected");
    audio.Sfx_InGame_Grabbed_Coin = clips.Get("Sfx_InGame_Grabbed_Coin");
}

void BuildViews(Engine::Scene&) {}

}  // namespace Tavrik
