/*
 * Redirects what ALSA and JACK would print to one process-wide sink. RouteSoundLibraryMessages
 * stores the sink and installs a handler in each library it finds; the handlers turn a complaint
 * into one line of text and pass it through Deliver. The sink is an atomic pointer because storing
 * and reading it can happen on different threads.
 */
#include "Platform/Sound/SoundLibraryMessages.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qarn::platform::sound {

namespace {

// The libraries call their handlers from whichever thread complains.
std::atomic<SoundMessageSink> g_sink { nullptr };

void Deliver(const char* message)
{
    // Read once, so the pointer tested is the pointer called even if another thread replaces it
    // meanwhile.
    const SoundMessageSink sink = g_sink.load();
    if (!sink || !message)
        return;
    // Copied because the message is const and its line end has to go. Text beyond 511 characters
    // is cut, and one trailing newline is removed.
    char line[512];
    std::snprintf(line, sizeof line, "%s", message);
    const size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n')
        line[length - 1] = '\0';
    sink(line);
}

// ALSA's error handler: where, what, then a printf format.
void AlsaMessage(const char* file, int line, const char* function, int err, const char* format, ...)
{
    // Starts empty, so that a null format still gives a printable string.
    char text[384] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    char message[512];
    // The code may come with either sign, while strerror wants it positive: -2 is looked up as 2.
    if (err != 0)
        std::snprintf(message, sizeof message, "ALSA lib %s:%d:(%s) %s: %s", file ? file : "?", line,
            function ? function : "?", text, std::strerror(err < 0 ? -err : err));
    else
        std::snprintf(message, sizeof message, "ALSA lib %s:%d:(%s) %s", file ? file : "?", line,
            function ? function : "?", text);
    Deliver(message);
}

void JackMessage(const char* text)
{
    char message[512];
    std::snprintf(message, sizeof message, "JACK %s", text ? text : "");
    Deliver(message);
}

using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetHandler = int (*)(AlsaHandler);
using JackSetFunction = void (*)(void (*)(const char*));

template <typename Function>
Function Find(const char* name)
{
    // Null when no loaded library exports the name. The caller's type must match the real
    // signature, as the cast checks nothing.
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

} // namespace

void RouteSoundLibraryMessages(SoundMessageSink sink)
{
    // Stored before the handlers go in, so that their first message already finds it. A null sink
    // makes Deliver drop messages.
    g_sink.store(sink);
    // Looked up, not linked: the libraries come with PortAudio, and a
    // process without them has nothing to route.
    if (const auto setAlsa = Find<AlsaSetHandler>("snd_lib_error_set_handler"))
        setAlsa(&AlsaMessage);
    // JACK's errors and its plain information go to the same handler.
    for (const char* name : { "jack_set_error_function", "jack_set_info_function" }) {
        if (const auto setJack = Find<JackSetFunction>(name))
            setJack(&JackMessage);
    }
}

} // namespace qarn::platform::sound
