// A reading is kana the character can say: hiragana or katakana (either
// width) with spaces and "ー", at most 24 characters, kept as hiragana.
// Anything else is refused rather than spoken wrongly.

#include "store/reading.h"

#include <QTest>

// Runs one table of typed readings through store::normaliseReading: the _data function fills the
// rows, and Qt Test calls normalise() once for each. A row gives the input, whether it is accepted
// and the text kept.
class ReadingTest : public QObject {
    Q_OBJECT
private slots:
    void normalise_data();
    void normalise();
};

void ReadingTest::normalise_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("kept");

    QTest::newRow("hiragana") << "はると" << true << "はると";
    QTest::newRow("katakana to hiragana") << "ヒマリ" << true << "ひまり";
    // The voicing mark is a character of its own here: five typed characters become four, ﾀ and ﾞ
    // joining into だ.
    QTest::newRow("half-width katakana, voiced") << "ﾀﾞｲｽｹ" << true << "だいすけ";
    QTest::newRow("long vowel mark kept") << "ゆーと" << true << "ゆーと";
    QTest::newRow("small kana and ヴ") << "ヴィッキー" << true << "ゔぃっきー";
    QTest::newRow("inner space to ideographic") << "やまだ たろう" << true << "やまだ　たろう";
    QTest::newRow("spaces at the ends dropped") << "　 れん " << true << "れん";
    // Accepted with an empty result, which differs from a refusal, where the optional holds no
    // value.
    QTest::newRow("empty: no reading") << "" << true << "";
    QTest::newRow("only spaces: no reading") << "　 " << true << "";
    QTest::newRow("24 characters") << QString(24, QChar(u'あ')) << true << QString(24, QChar(u'あ'));
    QTest::newRow("25 characters") << QString(25, QChar(u'あ')) << false << "";
    // Inner spaces count towards the limit: 6 + 6 + 6 + 3 kana and 3 spaces make 24.
    QTest::newRow("24 with spaces inside") << "ああああああ　ああああああ　ああああああ　あああ" << true
                                           << "ああああああ　ああああああ　ああああああ　あああ";
    QTest::newRow("Latin letters") << "haruto" << false << "";
    QTest::newRow("full-width Latin") << "ｈａｒｕｔｏ" << false << "";
    QTest::newRow("kanji") << "陽翔" << false << "";
    QTest::newRow("kana with a kanji") << "はる翔" << false << "";
    QTest::newRow("digits") << "はると2" << false << "";
    QTest::newRow("punctuation") << "はると。" << false << "";
    QTest::newRow("invisible characters dropped") << "はる\tと\u200b" << true << "はると";
}

void ReadingTest::normalise()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, kept);

    const std::optional<QString> reading = store::normaliseReading(typed);
    QCOMPARE(reading.has_value(), accepted);
    // A refused reading has no value to dereference, so the empty text in those rows is not
    // compared.
    if (accepted)
        QCOMPARE(*reading, kept);
}

QTEST_APPLESS_MAIN(ReadingTest)
#include "test_reading.moc"
