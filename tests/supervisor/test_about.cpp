/*
 * Tests the frmAbout screen in its two roles, splash and about box, by building it, driving it
 * through its public setters and calls, and reaching its child widgets by object name. The wipe
 * and closing intervals are set per test so that Timer1 either ticks fast or not at all during the
 * checks, which lets the wipe and the closing delay be watched apart. Helpers find the timer and
 * the six Picture2N strips the wipe hides, and ask() turns each kind of close request into a call,
 * a key or a click. Spies attached after show() count only the ticks that follow.
 */
#include "ui/ScreenConventions.h"
#include "supervisor/frmAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Looks Timer1 up by object name; the wipe test and the closing tests both count its timeouts, so
// the wipe and the closing delay tick on this one timer.
QTimer* timer1(frmAbout& about)
{
    return about.findChild<QTimer*>(QStringLiteral("Timer1"));
}

// Collects Picture20 to Picture25 in that order, so two lists from stripHeights compare strip by
// strip.
QList<QWidget*> strips(frmAbout& about)
{
    QList<QWidget*> list;
    for (int i = 0; i < 6; ++i)
        list << about.findChild<QWidget*>(QStringLiteral("Picture2%1").arg(i));
    return list;
}

QList<int> stripHeights(frmAbout& about)
{
    QList<int> heights;
    // A hidden strip counts as 0, so the comparison also catches a strip that was shown or hidden,
    // not only one whose height changed.
    for (QWidget* strip : strips(about))
        heights << (strip->isHidden() ? 0 : strip->height());
    return heights;
}

// The ways a screen can be asked to close; Repeated is closeSplash() with a
// second close() arriving during the delay.
enum class Request { CloseSplash, Close, Escape, Enter, OkButton, Repeated };

// Repeated makes the same first call as CloseSplash; its second close() comes from the tick
// handler in splashStaysForSevenClosingTicks, at the second tick.
void ask(frmAbout& about, Request request)
{
    switch (request) {
    case Request::CloseSplash:
    case Request::Repeated:
        about.closeSplash();
        break;
    case Request::Close:
        about.close();
        break;
    case Request::Escape:
        QTest::keyClick(&about, Qt::Key_Escape);
        break;
    case Request::Enter:
        QTest::keyClick(&about, Qt::Key_Return);
        break;
    case Request::OkButton:
        about.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        break;
    }
}

} // namespace

// Registering Request lets it be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Request)

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void roleShowsButtonAndCaption_data()
    {
        QTest::addColumn<bool>("splash");
        QTest::addColumn<QString>("caption");
        QTest::newRow("splash") << true << QStringLiteral("Initializing...");
        QTest::newRow("about box") << false << QStringLiteral("About Corvane");
    }
    void roleShowsButtonAndCaption()
    {
        QFETCH(bool, splash);
        QFETCH(QString, caption);
        frmAbout about(splash);
        // A 60-second wipe interval keeps Timer1 from ticking while the checks run, so the role
        // alone decides what is shown.
        about.setWipeInterval(60000);
        about.show();

        QCOMPARE(about.Splash(), splash);
        QCOMPARE(about.windowTitle(), caption);
        QVERIFY(!about.windowIcon().isNull());
        auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdOK"));
        auto* panel = about.findChild<QWidget*>(QStringLiteral("sspMenuChoice"));
        // The splash role hides both the OK button and the sspMenuChoice panel; the about box
        // shows them.
        QCOMPARE(ok->isVisible(), !splash);
        QCOMPARE(panel->isVisible(), !splash);
        QVERIFY(ok->isDefault());
        QCOMPARE(PanelColor(panel), PanelCyan);

        const QPixmap logo = about.findChild<QLabel*>(QStringLiteral("imgOSLLogo"))->pixmap();
        QVERIFY2(!logo.isNull(), "logo resource not found");
        // The exact size 146 by 202 is checked too, so a different picture under the same resource
        // name fails.
        QCOMPARE(logo.size(), QSize(146, 202));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("SSPanel6"))->text(),
                 QStringLiteral("Corvane v4.01"));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(
                !about.findChild<QLabel*>(QStringLiteral("SSPanel%1").arg(i))->text().isEmpty());
    }

    void wipeUncoversTheLogoInTenSteps()
    {
        frmAbout about(true);
        about.setWipeInterval(5);
        // Both spies exist before show(), so the first wipe tick is counted; with a 5 ms interval
        // the wipe ends well inside QTRY_VERIFY's wait.
        QSignalSpy ticks(timer1(about), &QTimer::timeout);
        QSignalSpy finished(&about, &frmAbout::wipeFinished);
        about.show();
        QVERIFY(!about.FadeDone());
        for (QWidget* strip : strips(about))
            QVERIFY(strip->isVisible());

        QTRY_VERIFY(about.FadeDone());

        // Exactly ten ticks and one wipeFinished: the wipe stops its timer at its tenth step
        // rather than running on.
        QCOMPARE(ticks.count(), 10);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!timer1(about)->isActive());
        for (QWidget* strip : strips(about))
            QVERIFY(!strip->isVisible());
        QVERIFY(about.findChild<QWidget*>(QStringLiteral("imgOSLLogo"))->isVisible());
    }

    void splashStaysForSevenClosingTicks_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<bool>("wipeFirst");
        QTest::newRow("closeSplash before the wipe ended") << Request::CloseSplash << false;
        QTest::newRow("closeSplash after the wipe") << Request::CloseSplash << true;
        QTest::newRow("window closed before the wipe ended") << Request::Close << false;
        QTest::newRow("Esc") << Request::Escape << true;
        QTest::newRow("second request during the delay") << Request::Repeated << false;
    }
    void splashStaysForSevenClosingTicks()
    {
        QFETCH(Request, request);
        QFETCH(bool, wipeFirst);
        const int interval = 20;
        frmAbout about(true);
        // With wipeFirst the 1 ms wipe ends before the request; otherwise the 60-second interval
        // means no wipe tick comes first and the request lands mid-wipe.
        about.setWipeInterval(wipeFirst ? 1 : 60000);
        about.setClosingInterval(interval);
        about.show();
        if (wipeFirst)
            QTRY_VERIFY(about.FadeDone());
        // Taken before the request, so the end proves the closing ticks leave the strips as they
        // were, whether or not the wipe had finished.
        const QList<int> heightsBefore = stripHeights(about);

        int ticks = 0;
        int hiddenAtTick = 0;
        // Connected after show() and after any finished wipe, so each call is a closing tick; a
        // tick with the window already hidden would mean it closed before the delay ran out.
        connect(timer1(about), &QTimer::timeout, &about, [&] {
            ++ticks;
            if (!about.isVisible())
                ++hiddenAtTick;
            // This second request at tick 2 must neither restart nor shorten the delay: the count
            // must still be ClosingTicks.
            if (request == Request::Repeated && ticks == 2)
                about.close();
        });
        // The closing ticks must all happen inside this call, since the count is compared straight
        // after it with no QTRY wait.
        ask(about, request);

        // Counted in ticks, not in time: one tick per start of the timer,
        // however late a loaded machine lets the loop run.
        QCOMPARE(ticks, frmAbout::ClosingTicks);
        QCOMPARE(hiddenAtTick, 0);
        QVERIFY(!about.isVisible());
        // FadeDone is true afterwards even when the request came mid-wipe and the 60-second wipe
        // never ticked.
        QVERIFY(about.FadeDone());
        QCOMPARE(stripHeights(about), heightsBefore);
        QVERIFY(!timer1(about)->isActive());
    }

    void aboutBoxClosesAtOnce_data()
    {
        QTest::addColumn<Request>("request");
        QTest::newRow("OK clicked") << Request::OkButton;
        QTest::newRow("Enter") << Request::Enter;
        QTest::newRow("Esc") << Request::Escape;
        QTest::newRow("window closed") << Request::Close;
    }
    void aboutBoxClosesAtOnce()
    {
        QFETCH(Request, request);
        frmAbout about(false);
        about.setWipeInterval(60000);
        // A 2-second closing interval would make any delay show up as ticks; the about box must
        // hide with none.
        about.setClosingInterval(2000);
        about.show();
        QSignalSpy ticks(timer1(about), &QTimer::timeout);

        ask(about, request);

        QVERIFY(!about.isVisible());
        QCOMPARE(ticks.count(), 0);
    }

    void keyOrClickCutsTheClosingDelayShort_data()
    {
        QTest::addColumn<bool>("key");
        QTest::newRow("key press") << true;
        QTest::newRow("click") << false;
    }
    void keyOrClickCutsTheClosingDelayShort()
    {
        QFETCH(bool, key);
        frmAbout about(true);
        about.setWipeInterval(1);
        // At ten minutes a tick, the delay can only end this quickly through the key or the click.
        about.setClosingInterval(600000);
        about.show();
        QTRY_VERIFY(about.FadeDone());
        QSignalSpy ticks(timer1(about), &QTimer::timeout);
        // Queued before closeSplash() is called, this runs while that call waits out the delay and
        // is the input that must cut it short.
        QTimer::singleShot(0, &about, [&] {
            if (key)
                QTest::keyClick(&about, Qt::Key_Space);
            else
                QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(20, 20));
        });

        about.closeSplash();

        QVERIFY(!about.isVisible());
        // Fewer than ClosingTicks ticks: the delay ended on the input, not on the count.
        QVERIFY(ticks.count() < frmAbout::ClosingTicks);
    }
};

QTEST_MAIN(TestAbout)
#include "test_about.moc"
