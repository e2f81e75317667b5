// A name is kept full width (ASCII, the space and half-width katakana, with a
// following voicing mark joined to its kana), without leading ideographic
// spaces, and is refused beyond 12 characters counted after that conversion.

#include "roster/namecleaner.h"

#include <QTest>

class NameCleanerTest : public QObject {
    Q_OBJECT
private slots:
    void cleans_data();
    void cleans();
};

void NameCleanerTest::cleans_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cleaned");
    QTest::addColumn<bool>("tooLong");

    QTest::newRow("two spaces then abc") << "  abc" << "ａｂｃ" << false;
    QTest::newRow("only spaces") << "   " << "" << false;
    QTest::newRow("ideographic spaces lead") << "\u3000 \u3000x" << "ｘ" << false;
    QTest::newRow("inner and trailing spaces stay") << " a b " << "ａ\u3000ｂ\u3000" << false;
    QTest::newRow("digits and signs") << "No.1!~" << "Ｎｏ．１！～" << false;
    QTest::newRow("voiced half-width kana") << "ｶﾞｷﾞ" << "ガギ" << false;
    QTest::newRow("semi-voiced half-width kana") << "ﾊﾟ" << "パ" << false;
    QTest::newRow("plain half-width kana") << "ﾔﾏﾀﾞ ﾀﾛｳ" << "ヤマダ\u3000タロウ" << false;
    QTest::newRow("full width kept") << "山田　花子" << "山田　花子" << false;
    QTest::newRow("12 after conversion") << "abcdefghijkl" << "ａｂｃｄｅｆｇｈｉｊｋｌ" << false;
    QTest::newRow("13 after conversion") << "abcdefghijklm" << "ａｂｃｄｅｆｇｈｉｊｋｌｍ" << true;
    QTest::newRow("12 once leading spaces go") << "  abcdefghijkl" << "ａｂｃｄｅｆｇｈｉｊｋｌ"
                                               << false;
    // 14 half-width units join into 7 kana.
    QTest::newRow("voicing marks joined before counting") << "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞ" << "ガギグゲゴザジ"
                                                          << false;
    // 𠮷 is one character but two UTF-16 units.
    QTest::newRow("12 with surrogate pairs") << "𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷"
                                             << "𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷" << false;
    QTest::newRow("13 with trailing space") << "abcdefghijkl " << "ａｂｃｄｅｆｇｈｉｊｋｌ\u3000"
                                            << true;
}

void NameCleanerTest::cleans()
{
    QFETCH(QString, typed);
    QFETCH(QString, cleaned);
    QFETCH(bool, tooLong);

    const roster::CleanedName result = roster::cleanName(typed);
    QCOMPARE(result.text, cleaned);
    QCOMPARE(result.tooLong, tooLong);
}

QTEST_GUILESS_MAIN(NameCleanerTest)
#include "test_namecleaner.moc"
