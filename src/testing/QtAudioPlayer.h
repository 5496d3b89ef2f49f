#pragma once

#include "AudioPlayer.h"

#include <memory>

class QSoundEffect;

// The sound device through Qt Multimedia: wave files played on the default
// audio output without waiting. A sound the output cannot play stays
// silent; nothing here ever shows a message.
class QtAudioPlayer : public AudioPlayer
{
public:
    QtAudioPlayer();
    ~QtAudioPlayer() override;

    bool available() override;
    Status play(const QString& path) override;
    void stop() override;

private:
    std::unique_ptr<QSoundEffect> m_sound;
};
