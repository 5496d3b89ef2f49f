/*
 * Checks how ReportChannel lays out text in columns, using one table-driven Qt test. layout_data
 * gives each row a lambda of chained channel calls, the text it should produce and the column it
 * should end on. layout runs that lambda on a fresh channel. It then compares the text and the
 * column, and checks that the bytes are exactly the UTF-8 encoding of the text.
 */
#include "scoring/ReportChannel.h"

#include <QtTest>

#include <functional>

using Steps = std::function<void(ReportChannel&)>;
// Registering Steps as a metatype lets QTest::addColumn<Steps> store the lambdas as test data and
// lets QFETCH read them back.
Q_DECLARE_METATYPE(Steps)

class TestReportChannel : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
};

void TestReportChannel::layout_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");

    // Columns count from 1. Three blanks and "AB" write five characters, so the channel stands at
    // column 6.
    QTest::newRow("Spc writes blanks")
        << Steps([](ReportChannel& o) { o.Spc(3).Text("AB"); }) << "   AB" << 6;
    QTest::newRow("Spc of 0 or less writes nothing")
        << Steps([](ReportChannel& o) { o.Spc(0).Spc(-2).Text("A"); }) << "A" << 2;
    QTest::newRow("Tab moves on to its column")
        << Steps([](ReportChannel& o) { o.Text("AB").Tab(10).Text("C"); }) << "AB       C" << 11;
    // A line standing exactly at the column is already there: breaking it
    // would push every following item a line down.
    QTest::newRow("Tab at exactly its column stays on the line")
        << Steps([](ReportChannel& o) { o.Text("123456789").Tab(10).Text("X"); }) << "123456789X"
        << 11;
    // "1234567890" leaves the channel at column 11, past 5. The line is ended with CRLF, and four
    // blanks bring X to column 5, so the channel stands at column 6.
    QTest::newRow("Tab past its column goes to that column of the next line")
        << Steps([](ReportChannel& o) { o.Text("1234567890").Tab(5).Text("X"); })
        << "1234567890\r\n    X" << 6;
    QTest::newRow("Tab(1) at the start of a line")
        << Steps([](ReportChannel& o) { o.Tab(1).Text("A"); }) << "A" << 2;
    // Tab(0) behaves as Tab(1). After "A" the channel stands at column 2, already past column 1,
    // so a new line starts.
    QTest::newRow("Tab(0) is Tab(1)")
        << Steps([](ReportChannel& o) { o.Text("A").Tab(0).Text("B"); }) << "A\r\nB" << 2;
    QTest::newRow("columns count characters, not bytes")
        << Steps([](ReportChannel& o) { o.Text(QStringLiteral("Caf\u00e9")).Tab(7).Text("X"); })
        << QStringLiteral("Caf\u00e9  X") << 8;
    // List format writes a sign or a blank, then the digits, then a trailing blank. " 5 " fills
    // columns 1 to 3 and "|" fills column 4.
    QTest::newRow("positive number in list format")
        << Steps([](ReportChannel& o) { o.Number(5).Text("|"); }) << " 5 |" << 5;
    QTest::newRow("negative number in list format")
        << Steps([](ReportChannel& o) { o.Number(-15).Text("|"); }) << "-15 |" << 6;
    QTest::newRow("zero in list format")
        << Steps([](ReportChannel& o) { o.Number(0); }) << " 0 " << 4;
    // Tab(29) writes 28 blanks, and " 7 " and "*" take the channel to column 33. Tab(38) adds five
    // blanks and the last "*" ends at column 39.
    QTest::newRow("number then Tab as the profile writes it")
        << Steps([](ReportChannel& o) { o.Tab(29).Number(7).Text("*").Tab(38).Text("*"); })
        << QString(28, QLatin1Char(' ')) + " 7 *     *" << 39;
    QTest::newRow("empty line") << Steps([](ReportChannel& o) { o.EndLine().Text("A"); }) << "\r\nA"
                                << 2;
    // "A" is ended with CRLF first, so the form feed stands alone on its own line and "B" starts
    // at column 1.
    QTest::newRow("form feed line ends an open line first")
        << Steps([](ReportChannel& o) { o.Text("A").FormFeedLine().Text("B"); }) << "A\r\n\f\r\nB"
        << 2;
    QTest::newRow("form feed line at the start of a line")
        << Steps([](ReportChannel& o) { o.FormFeedLine(); }) << "\f\r\n"
        << 1;
}

void TestReportChannel::layout()
{
    QFETCH(Steps, steps);
    QFETCH(QString, text);
    QFETCH(int, column);

    ReportChannel out;
    steps(out);
    QCOMPARE(out.text(), text);
    QCOMPARE(out.column(), column);
    // Comparing bytes with the UTF-8 of the text means "é" is one column in column() but two bytes
    // in bytes().
    QCOMPARE(out.bytes(), text.toUtf8());
}

QTEST_GUILESS_MAIN(TestReportChannel)
#include "test_reportchannel.moc"
