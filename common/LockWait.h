#pragma once

// How long a program waits at most for what another program holds before it
// gives up: the recorder for vando.ini and the batch list, all in all; the
// runner for the batch list's lock. The user's guide names this wait.
constexpr unsigned kLockWaitMs = 10000;
