// Renders the recorded voice of the item bank with espeak-ng: for every
// language table, the five instruction screens and every question and
// answer text that the table names a sound for, into
// SOUNDROOT/<language>/. A manifest of what each file was rendered from
// lets a rebuild speak again only the texts that changed.
#include "testing/Instructions.h"
#include "testing/ItemBank.h"
#include "testing/Voice.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

namespace {

// Each language folder holds one manifest, with one line per recording: the file name, a tab, and
// its key.
const char* const kManifest = ".voice-manifest";
// Passed to espeak-ng as -s and hashed into every key, so changing it makes every key differ and
// the next run renders everything again.
const char* const kSpeed = "150";

struct Job
{
    QString file; // full path of the wave file
    QString voice;
    QString text;
    // The hex SHA-1 from keyOf. A changed voice, speed or spoken text changes it.
    QByteArray key; // what the file is rendered from
};

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

QByteArray keyOf(const QString& voice, const QString& text)
{
    // The parts are joined with newlines, so a change in any one of them yields a different hash.
    return QCryptographicHash::hash(
               (voice + QLatin1Char('\n') + QLatin1String(kSpeed) + QLatin1Char('\n') + text)
                   .toUtf8(),
               QCryptographicHash::Sha1)
        .toHex();
}

// A missing manifest gives an empty map, so every recording in that folder is rendered. trimmed
// drops the line end, and a line that does not split into exactly two parts is ignored.
QMap<QString, QByteArray> readManifest(const QString& folder)
{
    QMap<QString, QByteArray> manifest;
    QFile file(folder + QLatin1Char('/') + QLatin1String(kManifest));
    if (!file.open(QIODevice::ReadOnly))
        return manifest;
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split('\t');
        if (parts.size() == 2)
            manifest.insert(QString::fromUtf8(parts[0]), parts[1]);
    }
    return manifest;
}

bool writeManifest(const QString& folder, const QMap<QString, QByteArray>& manifest)
{
    // QSaveFile writes to a temporary file and replaces the manifest only on commit, so an
    // interrupted write keeps the old one.
    QSaveFile file(folder + QLatin1Char('/') + QLatin1String(kManifest));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QMap iterates in key order, so the manifest is sorted by file name.
    for (auto it = manifest.cbegin(); it != manifest.cend(); ++it)
        file.write(it.key().toUtf8() + '\t' + it.value() + '\n');
    return file.commit();
}

// The recordings of one language: file name -> text. A name that two
// different texts claim is refused; the item bank check keeps that out.
bool collect(const ItemBank& bank, const QString& language, QMap<QString, QString>* texts)
{
    const InstructionText instructions = BuildInstructions(language);
    // instructions[0] to [4] become Inst0.wav to Inst4.wav. A question sound with one of these
    // names and a different text is refused by add.
    for (int k = 0; k < 5; ++k)
        texts->insert(QStringLiteral("Inst%1.wav").arg(k), instructions[k]);

    QVector<Question> rows;
    if (Status status = bank.readQuestions(language, &rows); !status) {
        err() << status.message().replace(QLatin1Char('\r'), QLatin1Char('\n')) << '\n';
        return false;
    }
    bool ok = true;
    // add skips a sound whose file name comes out as just ".wav" and any text that is blank once
    // trimmed. Inserting a name again with the same text changes nothing.
    auto add = [&](const QString& sound, const QString& text) {
        const QString file = ItemBank::SoundFileName(sound);
        if (file == QLatin1String(".wav") || text.trimmed().isEmpty())
            return;
        const auto found = texts->constFind(file);
        if (found != texts->constEnd() && *found != text) {
            err() << language << ": " << file << " stands for both \"" << *found << "\" and \""
                  << text << "\"\n";
            ok = false;
            return;
        }
        texts->insert(file, text);
    };
    for (const Question& q : rows) {
        add(q.QuestionAudio, q.TestQuestion);
        for (int k = 1; k <= 5; ++k)
            add(q.ChoiceAudio[k], q.Answers[k]);
    }
    return ok;
}

// Runs the jobs on parallel espeak-ng processes; each writes a temporary
// file that replaces the old one only when complete. Returns the jobs that
// succeeded.
QVector<Job> render(const QVector<Job>& jobs)
{
    QVector<Job> done;
    // A short recording spends more time starting the process than
    // speaking, so twice as many processes as cores keep them busy.
    const int width = 2 * qMax(1, QThread::idealThreadCount());
    int next = 0;
    int running = 0;
    QEventLoop loop;
    // A std::function lets the completion handlers call startMore again. It starts processes until
    // width are running or the jobs run out, and each finished process refills its slot.
    std::function<void()> startMore = [&] {
        while (running < width && next < jobs.size()) {
            // The job is copied because next moves on before the handlers run, and the handlers
            // capture their own copy.
            const Job job = jobs[next++];
            auto* process = new QProcess(&loop);
            const QString partial = job.file + QStringLiteral(".part");
            QObject::connect(
                process, &QProcess::finished, &loop,
                [&, process, job, partial](int code, QProcess::ExitStatus status) {
                    // A recording counts as made only if espeak-ng exits normally with code 0, the
                    // part file is larger than 44 bytes, the old file is gone (removed or never
                    // there), and the rename succeeds. On any failure the part file is deleted.
                    const bool made = status == QProcess::NormalExit && code == 0 &&
                                      QFileInfo(partial).size() > 44 &&
                                      (QFile::remove(job.file) || !QFile::exists(job.file)) &&
                                      QFile::rename(partial, job.file);
                    if (made) {
                        done.append(job);
                    } else {
                        QFile::remove(partial);
                        err() << job.file << ": espeak-ng failed: "
                              << QString::fromLocal8Bit(process->readAllStandardError()) << '\n';
                    }
                    process->deleteLater();
                    --running;
                    startMore();
                    // The loop ends only when nothing is running and no job is left to start.
                    if (running == 0 && next >= jobs.size())
                        loop.quit();
                });
            QObject::connect(process, &QProcess::errorOccurred, &loop,
                             [&, process, job](QProcess::ProcessError error) {
                                 // Only FailedToStart is handled here, because Qt does not emit
                                 // finished in that case. A crash or other error is followed by
                                 // finished, and the other handler deals with it.
                                 if (error != QProcess::FailedToStart)
                                     return;
                                 err() << job.file
                                       << ": cannot start espeak-ng: " << process->errorString()
                                       << '\n';
                                 process->deleteLater();
                                 --running;
                                 startMore();
                                 if (running == 0 && next >= jobs.size())
                                     loop.quit();
                             });
            // running is counted before start, so either handler's decrement balances it.
            ++running;
            process->start(QStringLiteral("espeak-ng"),
                           {QStringLiteral("-v"), job.voice, QStringLiteral("-s"),
                            QLatin1String(kSpeed), QStringLiteral("-b"), QStringLiteral("1"),
                            QStringLiteral("-w"), partial, QStringLiteral("--stdin")});
            // The text goes in through stdin (--stdin) rather than as an argument. Closing the
            // write channel marks the end of the input.
            process->write(job.text.toUtf8());
            process->closeWriteChannel();
        }
    };
    startMore();
    // exec runs only while a process is still running, because with nothing running no handler
    // would ever call quit.
    if (running > 0)
        loop.exec();
    return done;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err() << "usage: corvane-render-voice ITEMBANK SOUNDROOT\n";
        return 2;
    }
    // Two builds at once (an editor's and a terminal's) would render into
    // the same folders; the second one waits and then finds nothing to do.
    if (!QDir().mkpath(args[2])) {
        err() << args[2] << ": cannot create the folder\n";
        return 1;
    }
    // lock() blocks until the other build releases the folder.
    QLockFile lock(args[2] + QStringLiteral("/.render-lock"));
    // A stale time of 0 keeps a long render's lock from being taken over for its age alone.
    lock.setStaleLockTime(0);
    if (!lock.lock()) {
        err() << args[2] << ": cannot lock the sound folder\n";
        return 1;
    }

    // espeak-ng is checked once, before any folder is touched.
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) {
        err() << "espeak-ng is not installed; scripts/setup.sh installs it\n";
        return 1;
    }

    ItemBank bank;
    if (Status status = bank.open(args[1]); !status) {
        err() << status.message().replace(QLatin1Char('\r'), QLatin1Char('\n')) << '\n';
        return 1;
    }
    Status status;
    const QStringList languages = bank.languages(&status);
    if (!status) {
        err() << status.message().replace(QLatin1Char('\r'), QLatin1Char('\n')) << '\n';
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    int rendered = 0;
    for (const QString& language : languages) {
        QMap<QString, QString> texts;
        // A language whose texts clash is skipped, and the remaining languages are still rendered.
        if (!collect(bank, language, &texts)) {
            ok = false;
            continue;
        }
        const QString folder = args[2] + QLatin1Char('/') + language;
        if (!QDir().mkpath(folder)) {
            err() << folder << ": cannot create the folder\n";
            ok = false;
            continue;
        }
        QMap<QString, QByteArray> manifest = readManifest(folder);
        // A recording the item bank no longer names goes; files this tool
        // did not render are left alone.
        bool pruned = false;
        // erase returns the next iterator, so the loop removes entries while it walks them.
        for (auto it = manifest.begin(); it != manifest.end();) {
            if (texts.contains(it.key())) {
                ++it;
                continue;
            }
            QFile::remove(folder + QLatin1Char('/') + it.key());
            it = manifest.erase(it);
            pruned = true;
        }
        const QString voice = VoiceFor(language);
        QVector<Job> jobs;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            // The key is computed from the spoken form, so a change in SpokenText alone also
            // renders again.
            const QString spoken = SpokenText(language, it.value());
            Job job{folder + QLatin1Char('/') + it.key(), voice, spoken, keyOf(voice, spoken)};
            // A recording is rendered again when its key differs or its file is gone. A name
            // missing from the manifest yields an empty QByteArray, which never equals a key.
            if (manifest.value(it.key()) != job.key || !QFileInfo(job.file).isFile())
                jobs.append(job);
        }
        if (jobs.isEmpty()) {
            // With nothing to render, the manifest is rewritten only when pruning changed it.
            if (pruned && !writeManifest(folder, manifest)) {
                err() << folder << ": cannot write " << kManifest << '\n';
                ok = false;
            }
            continue;
        }
        const QVector<Job> done = render(jobs);
        // Only successful jobs update the manifest. A failed one keeps its old key or stays
        // absent, so the next run tries it again.
        for (const Job& job : done)
            manifest.insert(QFileInfo(job.file).fileName(), job.key);
        rendered += done.size();
        if (done.size() != jobs.size())
            ok = false;
        if (!writeManifest(folder, manifest)) {
            err() << folder << ": cannot write " << kManifest << '\n';
            ok = false;
        }
    }
    // The summary is printed only when something was rendered, so a run with nothing to do stays
    // silent on stdout.
    if (rendered > 0)
        QTextStream(stdout) << "Rendered " << rendered
                            << (rendered == 1 ? " recording in " : " recordings in ")
                            << clock.elapsed() / 1000.0 << " s\n";
    return ok ? 0 : 1;
}
