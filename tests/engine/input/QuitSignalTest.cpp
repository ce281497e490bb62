// Whatever part of the engine starts SDL (the window, the audio device, the input source), a
// SIGTERM or SIGINT still ends the process: SDL would otherwise turn them into a quit event that
// a stuck test or benchmark never polls. Each case runs in a child process of its own, with
// SDL's dummy drivers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/input/SdlInputSource.h"
#include "engine/render/Window.h"

namespace vantora {
namespace {

// Exit statuses of a child that did not get as far as the signal.
constexpr int kHandledAlready = 3;  // the signal had a handler before SDL started
constexpr int kNoSdl = 4;           // the starter left SDL's events stopped: nothing to prove
constexpr int kSurvived = 5;        // the signal was caught and the child ran on

TEST(QuitSignal, EndsTheProcessWhicheverEnginePartStartedSdl) {
    const struct {
        const char* what;
        std::function<std::shared_ptr<void>()> start;
    } starters[] = {
        {"the window",
         [] {
             WindowSettings settings;
             settings.hidden = true;
             return std::make_shared<Window>(settings);
         }},
        {"the audio device", [] { return std::make_shared<AudioSystem>(AudioSystem::Device::Sdl); }},
        {"the input source", [] { return std::make_shared<SdlInputSource>(); }},
    };
    for (const auto& starter : starters) {
        for (const int sig : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(starter.what) + ", signal " + std::to_string(sig));
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                setenv("SDL_AUDIODRIVER", "dummy", 1);
                struct sigaction before {};
                sigaction(sig, nullptr, &before);
                if (before.sa_handler != SIG_DFL) _exit(kHandledAlready);
                const std::shared_ptr<void> started = starter.start();
                if (SDL_WasInit(SDL_INIT_EVENTS) == 0) _exit(kNoSdl);
                raise(sig);
                _exit(kSurvived);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_FALSE(WIFEXITED(status)) << "exit status " << WEXITSTATUS(status);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
        }
    }
}

}  // namespace
}  // namespace vantora
