#pragma once

// What the tests give the programs in place of kLockWaitMs: long enough for
// what is free at once, short enough for a case that waits one out. The
// runner's wait for the list's lock, and the recorder's.
inline constexpr unsigned kTestLockTimeoutMs = 50;
inline constexpr unsigned kTestWaitMs = 300;
