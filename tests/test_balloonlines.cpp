// The balloon's lines break where a reader expects: between the phrases of
// a sentence, after its punctuation, when the phrases fit; where the name
// ends, before its "さん", when a phrase is too wide (in English, between
// words); and, when even that is too wide, still never before 、 。 or a
// small kana. The widths are measured here in the balloon's own font, from
// the lines each case expects.

#include "announcer/balloonlines.h"
#include "announcer/balloonwindow.h"
#include "app/fonts.h"

#include <QApplication>
#include <QTest>

using announcer::balloonLines;

class TestBalloonLines : public QObject {
    Q_OBJECT

private slots:
    void phrasesStayWholeWhereTheyFit_data();
    void phrasesStayWholeWhereTheyFit();
    void aPhraseTooWideBreaksOnlyWhereJapaneseAllows_data();
    void aPhraseTooWideBreaksOnlyWhereJapaneseAllows();
};

namespace {

QFontMetrics balloonMetrics()
{
    return QFontMetrics(app::proportionalGothicFont(announcer::BalloonWindow::kTextPoints));
}

}  // namespace

Q_DECLARE_METATYPE(announcer::BalloonLines::Breaks)

void TestBalloonLines::phrasesStayWholeWhereTheyFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widest");  // the balloon is just this wide
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<announcer::BalloonLines::Breaks>("breaks");
    using Breaks = announcer::BalloonLines::Breaks;

    const QString winner = QStringLiteral("高橋　ゆいさんに、きまりました");
    QTest::newRow("the winner, after its comma")
        << winner << QStringLiteral("高橋　ゆいさんに、") << QStringList{"高橋　ゆいさんに、", "きまりました"}
        << Breaks::BetweenPhrases;
    QTest::newRow("the winner, on one line") << winner << winner << QStringList{winner} << Breaks::BetweenPhrases;
    QTest::newRow("a driver, the name whole")
        << QStringLiteral("あかいくるまは、田中　花子さんです。") << QStringLiteral("田中　花子さんです。")
        << QStringList{"あかいくるまは、", "田中　花子さんです。"} << Breaks::BetweenPhrases;
    QTest::newRow("three phrases, two on the first line")
        << QStringLiteral("はい、あかいくるまは、田中さんです。") << QStringLiteral("はい、あかいくるまは、")
        << QStringList{"はい、あかいくるまは、", "田中さんです。"} << Breaks::BetweenPhrases;
    QTest::newRow("a line feed ends a line") << QStringLiteral("よーい\nどん") << QStringLiteral("よーい　どん")
                                             << QStringList{"よーい", "どん"} << Breaks::BetweenPhrases;
    QTest::newRow("the longest name, whole before its さん")
        << QStringLiteral("山田山田山田太郎太郎太郎さんに、きまりました") << QStringLiteral("山田山田山田太郎太郎太郎")
        << QStringList{"山田山田山田太郎太郎太郎", "さんに、きまりました"} << Breaks::AfterName;
    // English: a comma has a space after it; a name never breaks inside.
    QTest::newRow("English driver, the name whole after its comma")
        << QStringLiteral("In car 1, the red one, 岡田　瑛太!") << QStringLiteral("In car 1, the red one, 岡田")
        << QStringList{"In car 1, the red one,", "岡田　瑛太!"} << Breaks::BetweenPhrases;
    QTest::newRow("English winner, between words")
        << QStringLiteral("岡田　瑛太 it is!") << QStringLiteral("岡田　瑛太 it i")
        << QStringList{"岡田　瑛太 it", "is!"} << Breaks::BetweenWords;
    QTest::newRow("English winner, the name alone on its line")
        << QStringLiteral("岡田　瑛太 it is!") << QStringLiteral("岡田　瑛太 i") << QStringList{"岡田　瑛太", "it is!"}
        << Breaks::BetweenWords;
}

void TestBalloonLines::phrasesStayWholeWhereTheyFit()
{
    QFETCH(QString, text);
    QFETCH(QString, widest);
    QFETCH(QStringList, lines);
    QFETCH(announcer::BalloonLines::Breaks, breaks);
    const QFontMetrics metrics = balloonMetrics();
    const announcer::BalloonLines broken = balloonLines(text, metrics, metrics.horizontalAdvance(widest));
    QCOMPARE(broken.lines, lines);
    QCOMPARE(broken.breaks, breaks);
}

void TestBalloonLines::aPhraseTooWideBreaksOnlyWhereJapaneseAllows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");  // the balloon's width in full-width characters

    const QString longName = QStringLiteral("ちゃっきりしょうたろうさんに、きまりました");
    for (int characters : {3, 4, 5, 6, 7})
        QTest::addRow("a long name, %d wide", characters) << longName << characters;
    QTest::newRow("small kana and long vowels, 4 wide")
        << QStringLiteral("きょうのリーダーは、しゅっちょうちゅうです。") << 4;
}

void TestBalloonLines::aPhraseTooWideBreaksOnlyWhereJapaneseAllows()
{
    QFETCH(QString, text);
    QFETCH(int, characters);
    const QFontMetrics metrics = balloonMetrics();
    const int widthPx = characters * metrics.horizontalAdvance(QStringLiteral("あ"));
    const announcer::BalloonLines broken = balloonLines(text, metrics, widthPx);
    QCOMPARE(broken.breaks, announcer::BalloonLines::Breaks::InsidePhrase);
    QCOMPARE(broken.lines.join(QString()), text);
    // Kinsoku: what may not begin a line.
    const QString neverFirst = QStringLiteral("、。ぁぃぅぇぉっゃゅょゎァィゥェォッャュョー");
    for (const QString& line : broken.lines) {
        QVERIFY2(!line.isEmpty() && !neverFirst.contains(line.front()), qPrintable(broken.lines.join(u'|')));
        QVERIFY2(metrics.horizontalAdvance(line) <= widthPx, qPrintable(line));
    }
}

QTEST_MAIN(TestBalloonLines)
#include "test_balloonlines.moc"
