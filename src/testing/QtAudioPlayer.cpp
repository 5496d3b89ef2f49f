#include "QtAudioPlayer.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <cerrno>
#include <unistd.h>

QtAudioPlayer::QtAudioPlayer() = default;

QtAudioPlayer::~QtAudioPlayer()
{
    stop();
}

bool QtAudioPlayer::available()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

Status QtAudioPlayer::play(const QString& path)
{
    stop();
    // The effect loads the file in the background and would only say later,
    // and without a reason, that it could not; ask the system now.
    if (::access(QFile::encodeName(path).constData(), R_OK) != 0)
        return Status::fromErrno(errno, path);
    // A fresh effect for each sound: changing the source of one that is
    // still playing is not guaranteed to cut it off at once.
    m_sound = std::make_unique<QSoundEffect>();
    m_sound->setSource(QUrl::fromLocalFile(path));
    m_sound->play();
    return Status::success();
}

void QtAudioPlayer::stop()
{
    if (m_sound) {
        m_sound->stop();
        m_sound.reset();
    }
}
