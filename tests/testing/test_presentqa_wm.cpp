// The test screen under a real window manager on a virtual display (run by
// tests/smoke/with_wm.sh): what the window manager does to it, and where
// the boxes raised during the test open.
#include "PresentationFixture.h"
#include "supervisor/SecretCodePrompt.h"
#include "supervisor/frmMyInputBox.h"
#include "testing/Presentation.h"
#include "testing/frmPresentQA.h"
#include "ui/KeepOnScreen.h"
#include "ui/ModalRunner.h"
#include "ui/QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The X windows of the display's clients, bottom to top, as the window
// manager stacks them.
QList<qulonglong> stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(5000);
    const QString line = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<qulonglong> windows;
    for (const QString& word : line.section(QLatin1Char('#'), 1).split(QLatin1Char(','))) {
        bool ok = false;
        const qulonglong id = word.trimmed().toULongLong(&ok, 16);
        if (ok)
            windows << id;
    }
    return windows;
}

// The workspace shown, as the window manager numbers them from 0.
int currentDesktop()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CURRENT_DESKTOP")});
    xprop.waitForFinished(5000);
    return QString::fromLatin1(xprop.readAllStandardOutput())
        .section(QLatin1Char('='), 1)
        .trimmed()
        .toInt();
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A window the client sees and types into: shown, active, on top.
bool upOnTop(QWidget* window)
{
    return window->isActiveWindow() && window->windowHandle()->isExposed() &&
           !window->windowState().testFlag(Qt::WindowMinimized) &&
           stacking().last() == qulonglong(window->winId());
}

// xdotool's words for action, "%1" standing for window.
QStringList aimedAt(QStringList action, const QWidget* window)
{
    for (QString& word : action) {
        if (word == QLatin1String("%1"))
            word = QString::number(window->winId());
    }
    return action;
}

// What was seen of one box while it was up.
struct BoxSeen
{
    QString title;
    bool aboveTest = false;
    bool testFont = false;
};

} // namespace

class TestPresentQAWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a display with a window manager (tests/smoke/with_wm.sh)");
    }
    void init() { f = std::make_unique<PresentationFixture>(); }
    void cleanup()
    {
        f.reset();
        xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")});
    }

    void hiddenTestComesBack_data()
    {
        QTest::addColumn<QStringList>("action");
        QTest::newRow("minimised")
            << QStringList{QStringLiteral("windowminimize"), QStringLiteral("%1")};
        QTest::newRow("show desktop")
            << QStringList{QStringLiteral("key"), QStringLiteral("super+d")};
        // As a window manager's menu or key does when it maximises the window.
        QTest::newRow("full screen taken away") << QStringList{QStringLiteral("maximise")};
        QTest::newRow("workspace changed")
            << QStringList{QStringLiteral("key"), QStringLiteral("ctrl+alt+Right")};
        QTest::newRow("sent to workspace 2") << QStringList{
            QStringLiteral("set_desktop_for_window"), QStringLiteral("%1"), QStringLiteral("1")};
    }

    // While the test runs, nothing the window manager offers hides it.
    void hiddenTestComesBack()
    {
        QFETCH(QStringList, action);
        Presentation p(*f->state, &f->audio, QStringLiteral("English"));
        QVERIFY(p.load());
        frmPresentQA screen(p);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        if (action.first() == QLatin1String("maximise")) {
            screen.setWindowState(Qt::WindowMaximized);
        } else {
            for (QString& word : action) {
                if (word == QLatin1String("%1"))
                    word = QString::number(screen.winId());
            }
            QVERIFY(xdotool(action));
        }
        QTest::qWait(300);
        QTRY_VERIFY2_WITH_TIMEOUT(screen.windowState().testFlag(Qt::WindowFullScreen) &&
                                      !screen.windowState().testFlag(Qt::WindowMinimized),
                                  qPrintable(QString::number(int(screen.windowState()), 16)),
                                  10000);
        if (action.contains(QStringLiteral("ctrl+alt+Right")))
            QTRY_COMPARE_WITH_TIMEOUT(currentDesktop(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(screen.isActiveWindow(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(screen.windowHandle()->isExposed(), 10000);
        QCOMPARE(stacking().last(), qulonglong(screen.winId()));
        QVERIFY(!p.finished());
        // And the keys are the test's again.
        QCOMPARE(p.instructionIndex(), 0);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_COMPARE_WITH_TIMEOUT(p.instructionIndex(), 1, 10000);
    }

    void lockComesBack_data()
    {
        QTest::addColumn<QStringList>("action");
        QTest::newRow("minimised")
            << QStringList{QStringLiteral("windowminimize"), QStringLiteral("%1")};
        QTest::newRow("show desktop")
            << QStringList{QStringLiteral("key"), QStringLiteral("super+d")};
        QTest::newRow("workspace changed")
            << QStringList{QStringLiteral("key"), QStringLiteral("ctrl+alt+Right")};
        QTest::newRow("sent to workspace 2") << QStringList{
            QStringLiteral("set_desktop_for_window"), QStringLiteral("%1"), QStringLiteral("1")};
    }

    // The lock after the test keeps the screen as the test does: the client
    // who minimises the prompt, shows the desktop or changes the workspace
    // finds the prompt back, with the keys, over the full-screen test.
    void lockComesBack()
    {
        QFETCH(QStringList, action);
        Presentation p(*f->state, &f->audio, QStringLiteral("English"));
        QVERIFY(p.load());
        frmPresentQA screen(p);
        std::array<int, 149> codes{};
        for (int item = 1; item <= 148; ++item)
            codes[item] = ScriptedAnswer(item);
        screen.setResume(codes, 149); // every item answered: the lock at once
        ModalRunner runner;
        bool done = false;
        screen.setLock([&] {
            while (!CheckSecretCode(*f->state, runner, &screen))
                ;
            done = true;
        });
        enum { Waiting, Hidden, Back } step = Waiting;
        QString seen;
        QTimer driver;
        driver.setInterval(200);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* prompt = qobject_cast<frmMyInputBox*>(QApplication::activeModalWidget());
            if (!prompt || !prompt->isVisible())
                return;
            const bool up = upOnTop(prompt);
            if (step == Waiting && up) {
                step = Hidden;
                xdotool(aimedAt(action, prompt));
            } else if (step == Hidden && up) {
                step = Back;
                seen = screen.windowState().testFlag(Qt::WindowFullScreen) ? "full screen"
                                                                           : "not full screen";
                xdotool({QStringLiteral("type"), QStringLiteral("k")});
                xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            }
        });
        driver.start();
        QTimer giveUp; // a prompt that never comes back is answered, and the test fails
        giveUp.setSingleShot(true);
        bool gaveUp = false;
        connect(&giveUp, &QTimer::timeout, this, [&gaveUp] {
            gaveUp = true;
            if (auto* prompt = qobject_cast<frmMyInputBox*>(QApplication::activeModalWidget())) {
                prompt->findChild<QLineEdit*>(QStringLiteral("txtInput"))->setText("k");
                prompt->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"))->click();
            }
        });
        giveUp.start(15000);
        screen.show();
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        QCOMPARE(int(step), int(Back));
        QVERIFY2(!gaveUp, "the keys typed did not reach the prompt");
        if (action.contains(QStringLiteral("ctrl+alt+Right")))
            QCOMPARE(currentDesktop(), 1);
        QCOMPARE(seen, QStringLiteral("full screen"));
        QTRY_VERIFY(!screen.isVisible());
        QCOMPARE(p.outcome(), Presentation::Outcome::Completed);
    }

    // A note minimised by the client comes back by itself. The window
    // manager minimises the test screen with it, and the screen's own return
    // brings the note back too; it is taken away here, so that a note that
    // does not return is seen.
    void minimisedNoteComesBack()
    {
        QtPrompter prompter;
        f->state->services.prompter = &prompter;
        Presentation p(*f->state, &f->audio, QStringLiteral("English"));
        QVERIFY(p.load());
        frmPresentQA screen(p);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        for (QObject* child : screen.children()) {
            if (auto* keeper = dynamic_cast<KeepOnScreen*>(child))
                keeper->disarm();
        }
        for (int item = 1; item < 79; ++item) {
            while (p.instructionsShowing())
                p.key(Presentation::Key::Enter);
            p.acceptAnswer(0);
        }
        screen.render();
        bool minimised = false;
        bool back = false;
        QTimer driver;
        driver.setInterval(200);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (!minimised) {
                if (!box->windowHandle()->isExposed())
                    return;
                minimised = true;
                xdotool({QStringLiteral("windowminimize"), QString::number(box->winId())});
                return;
            }
            if (box->windowHandle()->isExposed() &&
                !box->windowState().testFlag(Qt::WindowMinimized) &&
                stacking().last() == qulonglong(box->winId())) {
                back = true;
                box->button(QMessageBox::Ok)->click();
            }
        });
        driver.start();
        QTimer giveUp; // a note that never comes back is closed, and the test fails
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, this, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        giveUp.start(15000);
        p.acceptAnswer(0);
        driver.stop();
        QVERIFY(minimised);
        QVERIFY(back);
        QCOMPARE(p.instructionIndex(), 2);
    }

    // The box the client presses to begin comes before the test screen is
    // up, so nothing above it brings it back: it keeps the screen itself.
    void startBoxComesBack_data()
    {
        QTest::addColumn<QStringList>("action");
        QTest::newRow("minimised")
            << QStringList{QStringLiteral("windowminimize"), QStringLiteral("%1")};
        QTest::newRow("show desktop")
            << QStringList{QStringLiteral("key"), QStringLiteral("super+d")};
        QTest::newRow("sent to workspace 2") << QStringList{
            QStringLiteral("set_desktop_for_window"), QStringLiteral("%1"), QStringLiteral("1")};
    }
    void startBoxComesBack()
    {
        QFETCH(QStringList, action);
        QtPrompter prompter;
        Prompter::Message begin;
        begin.text = QStringLiteral("The test will begin as soon as you press Enter.");
        begin.client = true;
        bool hidden = false;
        bool back = false;
        QTimer driver;
        driver.setInterval(200);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            const bool up = upOnTop(box);
            if (!hidden && up) {
                hidden = true;
                xdotool(aimedAt(action, box));
            } else if (hidden && up) {
                back = true;
                xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            }
        });
        driver.start();
        QTimer giveUp; // a box that never comes back is closed, and the test fails
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, this, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        giveUp.start(15000);
        prompter.ask(begin);
        driver.stop();
        QVERIFY(hidden);
        QVERIFY2(back, "the box did not come back with the keys");
        QVERIFY(giveUp.isActive());
    }

    // Every box of the test, the notes and a save that fails alike, opens
    // over the test screen that stays above everything, and takes the
    // test's type: staff never face a blank screen with the keyboard gone.
    void boxesOpenAboveTheTest()
    {
        QtPrompter prompter;
        f->state->services.prompter = &prompter;
        Presentation p(*f->state, &f->audio, QStringLiteral("English"));
        QVERIFY(p.load());
        frmPresentQA screen(p);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QList<BoxSeen> seen;
        QTimer inspector;
        inspector.setInterval(100);
        int ticks = 0;
        connect(&inspector, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || ++ticks < 3)
                return;
            ticks = 0;
            const QList<qulonglong> order = stacking();
            BoxSeen one;
            one.title = box->windowTitle();
            one.aboveTest = order.indexOf(box->winId()) > order.indexOf(screen.winId()) &&
                            order.indexOf(screen.winId()) >= 0;
            one.testFont = box->font().pointSize() == screen.font().pointSize();
            seen << one;
            QAbstractButton* answer = box->button(QMessageBox::Cancel);
            if (!answer)
                answer = box->button(QMessageBox::Ok);
            answer->click();
        });
        inspector.start();
        for (int item = 1; item < 148; ++item) {
            while (p.instructionsShowing())
                p.key(Presentation::Key::Enter);
            p.acceptAnswer(0);
        }
        while (p.instructionsShowing())
            p.key(Presentation::Key::Enter);
        screen.render();
        // The data disk is gone when the last answer is saved.
        QVERIFY(QDir(f->disk).removeRecursively());
        p.acceptAnswer(0);
        inspector.stop();

        QCOMPARE(p.outcome(), Presentation::Outcome::NotSaved);
        QStringList titles;
        for (const BoxSeen& box : seen)
            titles << box.title;
        QCOMPARE(
            titles,
            (QStringList{QStringLiteral("Presentation Note"), QStringLiteral("Presentation Note"),
                         QStringLiteral("Presentation Note"), QStringLiteral("Presentation Note"),
                         QStringLiteral("Data Disk")}));
        for (const BoxSeen& box : seen)
            QVERIFY2(box.aboveTest, qPrintable(box.title));
        for (const BoxSeen& box : seen)
            QVERIFY2(box.testFont, qPrintable(box.title));
    }

private:
    std::unique_ptr<PresentationFixture> f;
};

QTEST_MAIN(TestPresentQAWindowManager)
#include "test_presentqa_wm.moc"
