// The recipes of the individual sounds, put together from the synthesiser's building blocks.
#pragma once
#include <vector>

#include "audio/synth_dsp.h"

namespace game::synth {

// Effects: mono, finished (no offset, faded ends, levelled).
Mono RenderButtonClick();
Mono RenderToolClick();
Mono RenderTaskCompleted();
Mono RenderError();
Mono RenderTimeCountdown();
Mono RenderPopUp();
Mono RenderLevelCleared();
Mono RenderLevelFailed();

// Music: interleaved stereo, one seamless loop.
std::vector<float> RenderMenuMusic();
std::vector<float> RenderGameplayMusic();

}  // namespace game::synth
