#include "desktop/AudioOutput.h"
#include "desktop/SdlLock.h"

#include <SDL.h>
#include <dlfcn.h>

namespace kv {

namespace {

void ignore(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a card, ALSA would write a page of complaints among the game's trace lines.
void silenceAlsa() {
    if (void* const setHandler = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"))
        reinterpret_cast<int (*)(decltype(&ignore))>(setHandler)(ignore);
}

class SdlSpeaker final : public Speaker {
public:
    explicit SdlSpeaker(AudioCallback callback) : callback_(std::move(callback)) {
        silenceAlsa();
        const std::scoped_lock lock(sdlSubsystemMutex);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        started_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        const SDL_AudioSpec format{
            .freq = kSampleRate,
            .format = AUDIO_F32SYS,
            .channels = 2,
            .samples = kBlockFrames,
            .callback =
                [](void* self, Uint8* out, int bytes) {
                    static_cast<SdlSpeaker*>(self)->callback_(
                        {reinterpret_cast<AudioFrame*>(out), bytes / sizeof(AudioFrame)});
                },
            .userdata = this};
        if (started_)
            device_ = SDL_OpenAudioDevice(nullptr, false, &format, nullptr, 0);
        if (isOpen())
            SDL_PauseAudioDevice(device_, false);
    }

    ~SdlSpeaker() override {
        if (isOpen())
            SDL_CloseAudioDevice(device_);
        const std::scoped_lock lock(sdlSubsystemMutex);
        if (started_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // SDL keeps its error texts per thread. The thread that opens and closes a speaker is the
        // audio output's own, not one of SDL's, so SDL would never free them.
        SDL_TLSCleanup();
    }

    bool isOpen() const { return device_ != 0; }

private:
    AudioCallback callback_;
    bool started_ = false;
    SDL_AudioDeviceID device_ = 0;
};

} // namespace

Speaker* kestovarOpenSpeaker(AudioCallback callback) {
    auto speaker = std::make_unique<SdlSpeaker>(std::move(callback));
    return speaker->isOpen() ? speaker.release() : nullptr;
}

} // namespace kv
