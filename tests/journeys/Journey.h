#pragma once

// The real program in one process over a temporary program folder: the
// main window, its start-up and its services built as the program builds
// them, every modal screen run through a runner that hands it to the
// journey's keys, and message boxes answered from a script. The folder
// holds the shipped item bank and tables, the two empty sample disks and
// the report command.

#include "ScriptedPrompter.h"
#include "ScriptedRunner.h"
#include "TestFolder.h"
#include "app/Startup.h"
#include "app/StartupScreens.h"
#include "app/frmDriveSelect.h"
#include "app/frmMainMenu.h"
#include "clients/AuditTrail.h"
#include "clients/ClientDatabase.h"
#include "clients/ClientFiles.h"
#include "clients/LegacyImport.h"
#include "core/Clock.h"
#include "core/RunState.h"
#include "scoring/ScoringTables.h"
#include "testing/AudioPlayer.h"
#include "testing/OnScreenTest.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

// No sound card in the test: the test runs silently, as on such a machine.
class SilentAudio : public AudioPlayer
{
public:
    bool available() override { return false; }
    Status play(const QString&) override { return Status::success(); }
    void stop() override {}
};

inline QWidget* focused()
{
    return QApplication::focusWidget();
}

// Puts the focus on a control as Tab would, then presses key there.
inline void pressOn(QWidget* control, Qt::Key key = Qt::Key_Return,
                    Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QVERIFY2(control, "no such control");
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(control, key, mods);
    QCoreApplication::processEvents();
}

inline void typeInto(QWidget* control, const QString& text)
{
    QVERIFY2(control, "no such control");
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClicks(control, text);
}

// With CORVANE_SCREENSHOTS naming a folder, saves the screen there as
// name.png: the pictures of the README and the guides come from the journeys.
inline void snap(QWidget& screen, const char* name)
{
    const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    screen.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

template <typename T = QWidget> T* in(QWidget& form, const QString& name)
{
    return form.findChild<T*>(name);
}

// Picks the entry of a list whose text contains label with the arrow keys
// from the top, then Enter.
inline void pickByArrows(QListWidget* list, const QString& label)
{
    QVERIFY(list);
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().contains(label))
            row = i;
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("no entry ") + label));
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), row);
    QTest::keyClick(list, Qt::Key_Return);
}

// The save dialog that the next PDF or CSV choice opens (a blocking file
// dialog, not one of the program's own screens): the path is typed into it
// and Enter pressed as soon as it appears. Bounded: a dialog still open
// after a few seconds is cancelled, so the journey fails instead of hanging.
inline void answerNextFileDialog(const QString& path)
{
    auto* poll = new QTimer;
    poll->setInterval(20);
    auto typed = std::make_shared<bool>(false);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path, typed, ticks] {
        const bool late = ++*ticks > 500;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (late || !name) {
                qWarning("the file dialog could not be answered: cancelled");
                dialog->reject();
                poll->deleteLater();
                return;
            }
            if (*typed) {
                // Enter went to the name's completion list instead.
                static_cast<QDialog*>(dialog)->accept();
                return;
            }
            // Set whole: typed letters would open the completion list.
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
            *typed = true;
            return;
        }
        if (*typed || late)
            poll->deleteLater();
    });
    poll->start();
}

// A screen the journey did not expect is cancelled, as ScriptedRunner does;
// the lock after a test cannot be cancelled, so a journey gone astray ends
// with what it saw instead of asking forever. Screens are application modal
// as exec() makes them in the program: the main menu, activated meanwhile,
// closes every other window that is not.
class JourneyRunner : public ScriptedRunner
{
public:
    int run(QDialog& dialog) override
    {
        if (unexpected.size() > 10)
            qFatal("the journey went astray:\n%s\nscreens shown: %s", qPrintable(report()),
                   qPrintable(shown.join(QLatin1Char(' '))));
        dialog.setWindowModality(Qt::ApplicationModal);
        return ScriptedRunner::run(dialog);
    }
};

struct Journey
{
    Journey() : root(folder.path())
    {
        const QString shipped = QStringLiteral(CORVANE_PROGRAM_DIR);
        QDir program(shipped);
        for (const QString& name : program.entryList({QStringLiteral("*.TXT")}, QDir::Files))
            QFile::copy(program.filePath(name), folder.file(name));
        for (const char* name : {"CORVANE32.MDB", "corvane-report", "corvane-pdf.so"})
            QFile::copy(program.filePath(QLatin1String(name)), folder.file(QLatin1String(name)));
        QFile::setPermissions(folder.file(QStringLiteral("corvane-report")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        pretestDisk = folder.makeDisk(QStringLiteral("disks/pretest"), "pretest");
        posttestDisk = folder.makeDisk(QStringLiteral("disks/posttest"), "posttest");
        // The notice that the code is still the default was given: journeys
        // enter the supervisor's options with it.
        TestFolder::writeFile(
            folder.file(QStringLiteral("cvntest.ini")),
            "[Path]\r\nFilePath=disks/pretest\r\nNetPath=c:\r\nSndPath=" + shipped.toLocal8Bit() +
                "\r\n[Settings]\r\nDefaultCodeNoticed=True\r\n");
    }

    // The program started again over a folder a journey laid out before,
    // as it lies after that program ended or was killed.
    explicit Journey(const QString& programFolder)
        : root(programFolder), pretestDisk(root + QStringLiteral("/disks/pretest")),
          posttestDisk(root + QStringLiteral("/disks/posttest"))
    {
    }

    ~Journey()
    {
        menu.reset();
        if (state)
            state->ClientDB.close();
    }

    // Starts the program as its main() does; false when start-up ended it.
    bool start()
    {
        state = std::make_unique<RunState>(root, Services{&prompter, &clock, &audio});
        chooser = std::make_unique<DialogDriveChooser>(root, prompter, runner);
        menu = std::make_unique<frmMainMenu>(*state, *chooser, runner);
        QObject::connect(menu.get(), &frmMainMenu::programEnded, [this] { ended = true; });
        MainStartupScreens screens(*menu);
        screens.setSplashIntervals(0, 0);
        Startup startup(*state, screens, *chooser);
        startup.legacyConversion = [this](LegacyImportResult* result) {
            return ImportLegacyData(*state, result);
        };
        startup.loadScoringTables = [this] {
            return LoadScoringTables(state->programFolder, &state->Tables);
        };
        if (!startup.run())
            return false;
        if (OfferInterruptedTest(*state, runner, menu.get()))
            menu->Activate();
        menu->activateWindow();
        if (!QTest::qWaitForWindowActive(menu.get()))
            qWarning("the main menu did not become active");
        QCoreApplication::processEvents();
        return true;
    }

    QPushButton* menuButton(int i) const
    {
        return menu->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
    }

    QVector<ClientRecord> diskClients(const QString& disk, const QString& file) const
    {
        ClientFiles::ClientFileContent content;
        ClientFiles::ReadClientFile(disk + QLatin1Char('/') + file, &content);
        return content.records;
    }

    // The audit trail the journey's actions left, oldest first: "action ID"
    // for each entry, or "action" when it names no client; "trail broken at
    // n" first when the chain does not verify. Read through the program's
    // database while it runs, from the file once it has ended.
    QStringList trail() const
    {
        ClientDatabase ended;
        const bool running = state && state->ClientDB.isOpen();
        if (!running && !ended.open(root + QStringLiteral("/CVNClnt.mdb")))
            return {QStringLiteral("no client database")};
        AuditTrail own(ended, root);
        const AuditTrail& trail = running ? state->Trail : own;
        QStringList lines;
        qint64 bad = 0;
        if (!trail.verify(&bad))
            return {QStringLiteral("the trail cannot be read")};
        if (bad)
            lines << QStringLiteral("trail broken at %1").arg(bad);
        QVector<AuditEntry> entries;
        if (!trail.read({}, 100000, &entries))
            return {QStringLiteral("the trail cannot be read")};
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            lines << (it->clientId.isEmpty() ? it->action
                                             : it->action + QLatin1Char(' ') + it->clientId);
        return lines;
    }

    TestFolder folder; // unused by a journey over a folder it was given
    QString root;      // the program folder
    ScriptedPrompter prompter;
    Clock clock;
    SilentAudio audio;
    JourneyRunner runner;
    QString pretestDisk;
    QString posttestDisk;
    std::unique_ptr<RunState> state;
    std::unique_ptr<DialogDriveChooser> chooser;
    std::unique_ptr<frmMainMenu> menu;
    bool ended = false;
};
