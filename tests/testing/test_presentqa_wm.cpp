// The test screen under a real window manager on a virtual display (run by
// tests/smoke/with_wm.sh): what the window manager does to it, and where
// the boxes raised during the test open.
#include "PresentationFixture.h"
#include "testing/Presentation.h"
#include "testing/frmPresentQA.h"
#include "ui/QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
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

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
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
    void cleanup() { f.reset(); }

    void hiddenTestComesBack_data()
    {
        QTest::addColumn<QStringList>("action");
        QTest::newRow("minimised") << QStringList{QStringLiteral("windowminimize"),
                                                  QStringLiteral("%1")};
        QTest::newRow("show desktop") << QStringList{QStringLiteral("key"),
                                                     QStringLiteral("super+d")};
        // As a window manager's menu or key does when it maximises the window.
        QTest::newRow("full screen taken away") << QStringList{QStringLiteral("maximise")};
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
        QTRY_VERIFY_WITH_TIMEOUT(screen.isActiveWindow(), 10000);
        QCOMPARE(stacking().last(), qulonglong(screen.winId()));
        QVERIFY(!p.finished());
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
        QCOMPARE(titles, (QStringList{QStringLiteral("Presentation Note"),
                                      QStringLiteral("Presentation Note"),
                                      QStringLiteral("Presentation Note"),
                                      QStringLiteral("Presentation Note"),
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
