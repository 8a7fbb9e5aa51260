#pragma once
// PortAudio reaches the sound through ALSA and JACK, which print their
// complaints on standard error: on a machine without a sound device every
// open says some sixty lines there ("cannot find card", "jack server is not
// running"). Those are for the log, not for the user.

namespace qarn::platform::sound {

// Takes one message of the sound libraries, without its line end.
using SoundMessageSink = void (*)(const char* message);

// Hands the messages of ALSA and JACK to `sink` from now on, for the whole
// process (the libraries keep one handler each). A library the process has
// not loaded is passed over. Call it before PortAudio starts.
void RouteSoundLibraryMessages(SoundMessageSink sink);

} // namespace qarn::platform::sound
