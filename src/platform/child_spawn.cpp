// SPDX-License-Identifier: MIT
#include "platform/child_spawn.h"

#include <signal.h>

#include <initializer_list>

namespace kofferix {

// Prepares spawn attributes with an empty signal mask and eight signals put back to their default
// action. The flags at the end make posix_spawn use both sets.
ChildSpawnAttributes::ChildSpawnAttributes() {
    posix_spawnattr_init(&m_attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&m_attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Exec resets caught signals by itself, but ignored ones would stay ignored.
    for (int signalNumber : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP, SIGTERM})
        sigaddset(&defaults, signalNumber);
    posix_spawnattr_setsigdefault(&m_attributes, &defaults);
    posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

ChildSpawnAttributes::~ChildSpawnAttributes() {
    posix_spawnattr_destroy(&m_attributes);
}

}  // namespace kofferix
