#pragma once

#include "ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTest>

#include <functional>

// Runs modal child screens from a script, without a nested event loop: each
// screen named in the script is shown, made active and handed to its step,
// which fills it and presses its buttons. A screen the script did not
// expect is recorded and cancelled.
class ScriptedRunner : public ModalRunner
{
public:
    using Step = std::function<void(QDialog&)>;

    ScriptedRunner& expect(const QString& objectName, Step step)
    {
        m_script.append({objectName, std::move(step)});
        return *this;
    }

    int run(QDialog& dialog) override
    {
        shown << dialog.objectName();
        if (m_script.isEmpty() || m_script.first().first != dialog.objectName()) {
            unexpected << dialog.objectName();
            dialog.reject();
            return dialog.result();
        }
        const Step step = m_script.takeFirst().second;
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            qWarning("screen %s did not become active", qPrintable(dialog.objectName()));
        QCoreApplication::processEvents();
        step(dialog);
        if (dialog.isVisible()) {
            unexpected << dialog.objectName() + QStringLiteral(" left open");
            dialog.reject();
        }
        return dialog.result();
    }

    bool done() const { return m_script.isEmpty() && unexpected.isEmpty(); }
    QString report() const
    {
        QStringList lines = unexpected;
        for (const auto& step : m_script)
            lines << QStringLiteral("expected but not shown: ") + step.first;
        return lines.join(QLatin1Char('\n'));
    }

    QStringList shown;
    QStringList unexpected;

private:
    QList<QPair<QString, Step>> m_script;
};

#define VERIFY_SCREENS(runner) QVERIFY2((runner).done(), qPrintable((runner).report()))
