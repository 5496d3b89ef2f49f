#include "ui/ModalRunner.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

class TestModalRunner : public QObject
{
    Q_OBJECT

private slots:
    // The window manager may leave the focus on another window while a
    // screen closes; the window the screen was opened over asks for it back.
    void closedScreenGivesTheKeyboardBackToItsOwner_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }

    void closedScreenGivesTheKeyboardBackToItsOwner()
    {
        QFETCH(bool, accepted);
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("owner"));
        QWidget elsewhere;
        elsewhere.setWindowTitle(QStringLiteral("elsewhere"));
        owner.show();
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));

        QDialog screen(&owner);
        QTimer::singleShot(0, &screen, [&] {
            QApplication::setActiveWindow(&elsewhere);
            screen.done(accepted ? QDialog::Accepted : QDialog::Rejected);
        });
        ModalRunner runner;
        QCOMPARE(runner.run(screen), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QTRY_COMPARE(QApplication::activeWindow(), &owner);
    }
};

QTEST_MAIN(TestModalRunner)
#include "test_modalrunner.moc"
