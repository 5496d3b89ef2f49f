/*
 * Tests AnswerGrids, which groups a question table into one grid per answer format and maps keys,
 * cursor moves and stored answer strings onto those grids. The data-driven cases pin down four
 * things: grid layout by first occurrence, the keys each format accepts, how loaded answers are
 * drawn, and the scroll rule. The other cases walk the six-item interleaved table through typing
 * and navigation. layout() writes each grid as "format:items" and joins the grids with '|', so one
 * string captures both grid order and row order.
 */
#include "testing/AnswerGrids.h"
#include "testing/ItemFormat.h"

#include <QtTest>

namespace {

// Only the second answer's text is set. Going by the expected layouts, that text decides the
// format: "False" gives 0, "No" 1, empty 2, "Sometimes" 3 and "Mostly True" 4.
Question question(int id, const QString& answer2)
{
    Question q;
    q.ID = id;
    q.Answers[1] = QStringLiteral("first");
    q.Answers[2] = answer2;
    return q;
}

// Items whose formats interleave, so grid order and item order differ:
// five-point 1, 3; True/False 2, 6; Yes/No 4; frequency 5.
QVector<Question> interleaved()
{
    return {question(1, QStringLiteral("Mostly True")), question(2, QStringLiteral("False")),
            question(3, QStringLiteral("Mostly True")), question(4, QStringLiteral("No")),
            question(5, QStringLiteral("Sometimes")),   question(6, QStringLiteral("False"))};
}

QString layout(const AnswerGrids& grids)
{
    QStringList parts;
    for (int g = 0; g < grids.gridCount(); ++g) {
        QStringList items;
        for (int r = 1; r <= grids.rowCount(g); ++r)
            items << QString::number(grids.item(g, r));
        parts << QStringLiteral("%1:%2").arg(grids.format(g)).arg(items.join(QLatin1Char(',')));
    }
    return parts.join(QLatin1Char('|'));
}

using Outcome = AnswerGrids::Outcome;

} // namespace

Q_DECLARE_METATYPE(AnswerGrids::Outcome)

class TestAnswerGrids : public QObject
{
    Q_OBJECT

private slots:
    void gridsInOrderOfFirstOccurrence_data();
    void gridsInOrderOfFirstOccurrence();
    void keysAllowedByFormat_data();
    void keysAllowedByFormat();
    void typingWalksEveryGridAndSavesInItemOrder();
    void upAndDownAcrossGrids();
    void zeroClearsAndGridsRememberTheirRow();
    void loadedAnswers_data();
    void loadedAnswers();
    void scrollRule_data();
    void scrollRule();
};

void TestAnswerGrids::gridsInOrderOfFirstOccurrence_data()
{
    QTest::addColumn<QVector<Question>>("table");
    QTest::addColumn<QString>("expected");

    QTest::newRow("interleaved formats") << interleaved() << "4:1,3|0:2,6|1:4|3:5";
    // Rows follow the table's order, so item 9 comes before item 3 in the Yes/No grid.
    QTest::newRow("table order, not item order")
        << QVector<Question>{question(9, QStringLiteral("No")), question(3, QStringLiteral("No")),
                             question(5, QString())}
        << "1:9,3|2:5";
    // Only IDs 1 to 148 have a place in the 148-character answer string, so items 0 and 149 get no
    // row.
    QTest::newRow("IDs without a place in the answer string left out")
        << QVector<Question>{question(0, QStringLiteral("False")),
                             question(148, QStringLiteral("False")),
                             question(149, QStringLiteral("False"))}
        << "0:148";
    QTest::newRow("empty table") << QVector<Question>{} << "";
}

void TestAnswerGrids::gridsInOrderOfFirstOccurrence()
{
    QFETCH(QVector<Question>, table);
    QFETCH(QString, expected);
    QCOMPARE(layout(AnswerGrids(table)), expected);
}

void TestAnswerGrids::keysAllowedByFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("accepted");

    // Every key from "/" to "6" and a letter, tried on each format.
    QTest::newRow("True/False") << int(AnswerFormat::TrueFalse) << "012";
    QTest::newRow("Yes/No") << int(AnswerFormat::YesNo) << "012";
    QTest::newRow("numbered choice") << int(AnswerFormat::NumberedChoice) << "01234";
    QTest::newRow("frequency") << int(AnswerFormat::Frequency) << "01234";
    // In every row 0 is accepted, and the other accepted digits run from 1 up to the format's
    // column count: 2, 4 or 5.
    QTest::newRow("five-point") << int(AnswerFormat::FivePoint) << "012345";
    QTest::newRow("bipolar pair") << int(AnswerFormat::BipolarPair) << "012345";
}

void TestAnswerGrids::keysAllowedByFormat()
{
    QFETCH(int, format);
    QFETCH(QString, accepted);
    QString allowed;
    // '/' and '6' lie just outside every accepted digit range, while 'a', 'X' and the blank check
    // keys that are not digits.
    for (QChar key : QStringLiteral("/0123456aX "))
        if (AnswerGrids::Allows(format, key))
            allowed += key;
    QCOMPARE(allowed, accepted);
}

void TestAnswerGrids::typingWalksEveryGridAndSavesInItemOrder()
{
    AnswerGrids grids(interleaved());
    // Grid order 1, 3 | 2, 6 | 4 | 5: one key per item, none lost at a
    // grid's end.
    const QString keys = QStringLiteral("541221");
    QList<Outcome> outcomes;
    for (QChar key : keys)
        outcomes << grids.type(key);
    QCOMPARE(outcomes, (QList<Outcome>{Outcome::Moved, Outcome::Moved, Outcome::Moved,
                                       Outcome::Moved, Outcome::Moved, Outcome::StoredLast}));
    QCOMPARE(grids.answerString(), QStringLiteral("514212") + QString(142, QLatin1Char('0')));
    QCOMPARE(grids.currentGrid(), 3);
    QCOMPARE(grids.markedColumn(1, 2), 2);

    // Refused keys change nothing and do not move.
    QCOMPARE(grids.up(), Outcome::Moved);
    QCOMPARE(grids.currentGrid(), 2);
    // Up from grid 3 lands on grid 2, which holds the Yes/No item 4, and '3' is beyond its two
    // columns.
    QCOMPARE(grids.type(QLatin1Char('3')), Outcome::Refused);
    QCOMPARE(grids.currentGrid(), 2);
    QCOMPARE(grids.response(4), QLatin1Char('2'));
}

void TestAnswerGrids::upAndDownAcrossGrids()
{
    AnswerGrids grids(interleaved());
    QCOMPARE(grids.up(), Outcome::AtStart);
    QCOMPARE(grids.down(), Outcome::Moved);
    QCOMPARE(grids.down(), Outcome::Moved); // last row of grid 0 -> grid 1
    QCOMPARE(grids.currentGrid(), 1);
    QCOMPARE(grids.currentRow(1), 1);
    QCOMPARE(grids.up(), Outcome::Moved); // back to the last row of grid 0
    QCOMPARE(grids.currentGrid(), 0);
    QCOMPARE(grids.currentRow(0), 2);

    // Row 1 of grid 3 is the frequency grid's only row and the last row of all, so down has
    // nowhere to go.
    grids.selectRow(3, 1);
    QCOMPARE(grids.down(), Outcome::AtEnd);
    QCOMPARE(grids.currentGrid(), 3);
    QCOMPARE(grids.currentRow(3), 1);
    QCOMPARE(grids.answerString(), QString(148, QLatin1Char('0')));
}

void TestAnswerGrids::zeroClearsAndGridsRememberTheirRow()
{
    AnswerGrids grids(interleaved());
    // Item 1 is loaded with 5 and drawn in column 5. Typing '0' there clears both the mark and the
    // stored answer, and the cursor still moves on.
    grids.loadAnswers(QStringLiteral("5") + QString(147, QLatin1Char('0')));
    QCOMPARE(grids.markedColumn(0, 1), 5);
    QCOMPARE(grids.type(QLatin1Char('0')), Outcome::Moved);
    QCOMPARE(grids.markedColumn(0, 1), 0);
    QCOMPARE(grids.response(1), QLatin1Char('0'));

    // Each grid keeps its own current row. Grid 1 comes back on row 2, which is item 6, so the
    // typed '1' lands there, and as grid 1's last row it sends the cursor on to grid 2.
    grids.selectRow(1, 2);
    grids.enterGrid(0);
    QCOMPARE(grids.currentRow(0), 2);
    grids.enterGrid(1);
    QCOMPARE(grids.currentRow(1), 2);
    QCOMPARE(grids.type(QLatin1Char('1')), Outcome::Moved);
    QCOMPARE(grids.response(6), QLatin1Char('1'));
    QCOMPARE(grids.currentGrid(), 2);
}

void TestAnswerGrids::loadedAnswers_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("marks"); // column of the X for items 1..6

    const QString rest(142, QLatin1Char('0'));
    // Item 4 is Yes/No with two columns, so its stored '4' stays in the string but draws no mark,
    // which gives the marks 512021.
    QTest::newRow("stored digits") << "512421" + rest << "512421" + rest << "512021";
    QTest::newRow("blanks of a new record read as no answer")
        << QString(148, QLatin1Char(' ')) << QString(148, QLatin1Char('0')) << "000000";
    // A digit beyond the grid's columns cannot be drawn, but is not thrown
    // away by merely opening the record.
    QTest::newRow("digit beyond the grid kept unmarked")
        << "050000" + rest << "050000" + rest << "000000";
    // A field shorter than 148 characters is padded with '0'.
    QTest::newRow("short field") << "11"
                                 << "11" + QString(146, QLatin1Char('0')) << "110000";
}

void TestAnswerGrids::loadedAnswers()
{
    QFETCH(QString, stored);
    QFETCH(QString, answers);
    QFETCH(QString, marks);
    AnswerGrids grids(interleaved());
    grids.loadAnswers(stored);
    QCOMPARE(grids.answerString(), answers);
    // shown is indexed by item ID minus 1, so it lists items 1 to 6 in item order whatever grid
    // they sit in.
    QString shown(6, QLatin1Char('0'));
    for (int g = 0; g < grids.gridCount(); ++g)
        for (int r = 1; r <= grids.rowCount(g); ++r)
            shown[grids.item(g, r) - 1] = QChar('0' + grids.markedColumn(g, r));
    QCOMPARE(shown, marks);
}

void TestAnswerGrids::scrollRule_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("expected");

    QTest::newRow("visible: unchanged") << 17 << 80 << 1 << 1;
    // Moving below the view does not scroll by a single row: row 18 from top 1 gives top 17, and
    // row 70 out of 80 gives top 63. Moving above the view gives one row above the target, 16
    // giving 15, except for row 1.
    QTest::newRow("row 18 below the view") << 18 << 80 << 1 << 17;
    QTest::newRow("row 70 near the end shows the last 17") << 70 << 80 << 17 << 63;
    QTest::newRow("back up above the view") << 16 << 80 << 17 << 15;
    QTest::newRow("row 1 from far down") << 1 << 80 << 63 << 1;
    QTest::newRow("short grid never scrolls") << 3 << 4 << 1 << 1;
}

void TestAnswerGrids::scrollRule()
{
    QFETCH(int, row);
    QFETCH(int, rows);
    QFETCH(int, top);
    QFETCH(int, expected);
    QCOMPARE(AnswerGrids::TopRowFor(row, rows, top), expected);
}

QTEST_GUILESS_MAIN(TestAnswerGrids)
#include "test_answergrids.moc"
