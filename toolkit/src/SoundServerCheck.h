#pragma once
// One check, the first time sound output or capture asks, of the sound
// server that speaks the PulseAudio protocol. A server that takes the
// connection but never answers would hold up every later path to it for
// libpulse's own 30 s timeout: OpenAL Soft's PulseAudio backend, then ALSA's
// default device, which is the same server through the pulse plugin on a
// desktop. Once it has not answered in PulseConnection::kAnswerSeconds,
// start-up asks it nothing more. Later, a fresh check tells whether a server
// froze since, before anything would wait on it.

namespace of::internal {

enum class SoundServerState {
    Answers, ///< ready before the deadline
    Absent,  ///< none there: no socket, connection refused
    Hung,    ///< took the connection, then did not answer before the deadline
};

/// The server's state at the first call, which waits at most
/// PulseConnection::kAnswerSeconds; every later call gives the same state at
/// once, whatever the server does since. Any thread.
SoundServerState soundServerAtStart();

/// The server's state now, asked anew over a connection of its own that
/// waits at most seconds. Any thread.
SoundServerState soundServerNow(double seconds);

/// Forgets the state, so that the next call checks again. For tests only.
void forgetSoundServerCheck();

} // namespace of::internal
