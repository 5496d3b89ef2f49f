#pragma once

#include "core/FileErrors.h"

#include <QString>

// The sound device of the on-screen test. One sound at a time: play() cuts
// off whatever is playing and returns at once, the sound going on in the
// background. Production plays through Qt Multimedia; tests record.
class AudioPlayer
{
public:
    virtual ~AudioPlayer() = default;

    // Whether an audio output exists. When it does not, the test runs
    // silently and play() is never called.
    virtual bool available() = 0;

    // Stops the current sound and starts the wave file at path (an existing
    // file). Fails with the error number of what kept the file from being
    // opened; a file that opens but cannot be played is not an error.
    virtual Status play(const QString& path) = 0;

    // Stops and closes whatever is playing; nothing playing is no error.
    virtual void stop() = 0;
};
