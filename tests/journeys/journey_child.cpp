// The first half of a test cut short. The journey starts this program over
// its program folder (CORVANE_JOURNEY_FOLDER); it gives the pretest on
// screen, answers the first CORVANE_JOURNEY_ITEMS items, says so on its
// standard output and waits there for the journey to kill it.
// saveThenWaitToBeKilled (named on the command line) saves a new pretest
// typed from paper instead and waits at the step of its save named by
// CORVANE_JOURNEY_SAVE_STEP.

#include "JourneySteps.h"
#include "clients/ClientStore.h"
#include "testing/SheetAnswers.h"

#include <QEventLoop>
#include <QThread>
#include <QtTest>

#include <cstdio>

class JourneyChild : public QObject
{
    Q_OBJECT

private slots:
    void answerThenWaitToBeKilled()
    {
        const QString folder = qEnvironmentVariable("CORVANE_JOURNEY_FOLDER");
        const int items = qEnvironmentVariableIntValue("CORVANE_JOURNEY_ITEMS");
        QVERIFY(!folder.isEmpty());
        QVERIFY(items > 0 && items < 148);

        Journey j(folder);
        j.prompter.expect(QStringLiteral("No pretest database was found"));
        QVERIFY(j.start());
        expectNewPretestOnScreen(j);
        expectTestNotes(j.prompter, *j.state, 1, items);
        bool waiting = false;
        j.runner.expect(QStringLiteral("frmPresentQA"), [&](QDialog& d) {
            answerOnScreen(d, 1, items);
            QVERIFY(d.isVisible());
            VERIFY_PROMPTS(j.prompter);
            std::printf("answered %d\n", items);
            std::fflush(stdout);
            // Killed here. Should the journey be gone, this ends on its own.
            waiting = true;
            QEventLoop wait;
            QTimer::singleShot(120000, &wait, &QEventLoop::quit);
            wait.exec();
        });
        pressOn(j.menuButton(1));
        QVERIFY2(!waiting, "the journey did not kill this program");
        QFAIL("the test screen did not appear");
    }

    void saveThenWaitToBeKilled()
    {
        const QString folder = qEnvironmentVariable("CORVANE_JOURNEY_FOLDER");
        const QString stepName = qEnvironmentVariable("CORVANE_JOURNEY_SAVE_STEP");
        if (stepName.isEmpty())
            QSKIP("not this journey");
        const SaveStep step =
            stepName == QLatin1String("committed") ? SaveStep::Committed : SaveStep::DiskWritten;

        Journey j(folder);
        j.prompter.expect(QStringLiteral("No pretest database was found"));
        QVERIFY(j.start());
        RunState& s = *j.state;
        SetSaveStepHook([&](SaveStep reached) {
            if (reached != step)
                return;
            std::printf("reached %s\n", qPrintable(stepName));
            std::fflush(stdout);
            // Killed here. Should the journey be gone, this ends on its own.
            QThread::sleep(120);
        });
        // A new pretest whose answers were typed from its sheet, as the
        // answer grids save it.
        s.EditingClient = false;
        BeginNewClient(s);
        s.CurrentClient = s.ClientCount + 1;
        s.Clients[s.CurrentClient] = TestFolder::sampleRecord(
            kPretestName, kPretestId);
        SaveSheetAnswers(s, QString(148, QLatin1Char('3')));
        QFAIL("the journey did not kill this program");
    }
};

QTEST_MAIN(JourneyChild)
#include "journey_child.moc"
