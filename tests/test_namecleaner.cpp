// A name is kept without control characters or invisible format characters
// (pasted TABs and line breaks, zero-width spaces, byte-order marks,
// direction overrides that would turn the winner's label backwards), full
// width (ASCII, the space and half-width katakana, with a following voicing
// mark joined to its kana), without leading ideographic spaces, and is
// refused beyond 12 characters counted after all of that.

#include "store/namecleaner.h"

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

    QTest::newRow("two spaces then abc") << "  abc"
                                         << "ａｂｃ" << false;
    QTest::newRow("only spaces") << "   "
                                 << "" << false;
    QTest::newRow("ideographic spaces lead") << "\u3000 \u3000x"
                                             << "ｘ" << false;
    QTest::newRow("inner and trailing spaces stay") << " a b "
                                                    << "ａ\u3000ｂ\u3000" << false;
    QTest::newRow("digits and signs") << "No.1!~"
                                      << "Ｎｏ．１！～" << false;
    QTest::newRow("voiced half-width kana") << "ｶﾞｷﾞ"
                                            << "ガギ" << false;
    QTest::newRow("semi-voiced half-width kana") << "ﾊﾟ"
                                                 << "パ" << false;
    QTest::newRow("plain half-width kana") << "ﾔﾏﾀﾞ ﾀﾛｳ"
                                           << "ヤマダ\u3000タロウ" << false;
    QTest::newRow("full width kept") << "山田　花子"
                                     << "山田　花子" << false;
    QTest::newRow("12 after conversion") << "abcdefghijkl"
                                         << "ａｂｃｄｅｆｇｈｉｊｋｌ" << false;
    QTest::newRow("13 after conversion") << "abcdefghijklm"
                                         << "ａｂｃｄｅｆｇｈｉｊｋｌｍ" << true;
    QTest::newRow("12 once leading spaces go") << "  abcdefghijkl"
                                               << "ａｂｃｄｅｆｇｈｉｊｋｌ" << false;
    // 14 half-width units join into 7 kana.
    QTest::newRow("voicing marks joined before counting") << "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞ"
                                                          << "ガギグゲゴザジ" << false;
    // 𠮷 is one character but two UTF-16 units.
    QTest::newRow("12 with surrogate pairs") << "𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷"
                                             << "𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷" << false;
    QTest::newRow("13 with trailing space") << "abcdefghijkl "
                                            << "ａｂｃｄｅｆｇｈｉｊｋｌ\u3000" << true;

    // Pasted control characters: C0, DEL and C1.
    QTest::newRow("TAB, CR and LF") << "a\tb\r\nc\n"
                                    << "ａｂｃ" << false;
    QTest::newRow("ESC and DEL") << "\u001Ba\u007Fb"
                                 << "ａｂ" << false;
    QTest::newRow("C1 controls") << "a\u0085b\u009B"
                                 << "ａｂ" << false;
    // Invisible format characters.
    QTest::newRow("zero-width space and joiners") << "山\u200B田\u200C花\u200D子"
                                                  << "山田花子" << false;
    QTest::newRow("byte-order mark") << "\uFEFF田中"
                                     << "田中" << false;
    QTest::newRow("soft hyphen") << "ab\u00ADc"
                                 << "ａｂｃ" << false;
    QTest::newRow("direction marks") << "\u200Ea\u200Fb"
                                     << "ａｂ" << false;
    QTest::newRow("right-to-left override") << "\u202Eabc\u202C"
                                            << "ａｂｃ" << false;
    QTest::newRow("embeddings") << "\u202A山\u202B田\u202D"
                                << "山田" << false;
    QTest::newRow("isolates") << "\u2066a\u2067b\u2068c\u2069"
                              << "ａｂｃ" << false;
    QTest::newRow("tag outside the BMP") << "a\U000E0041b"
                                         << "ａｂ" << false;
    // Removed first: the count, the leading spaces and the voicing marks see
    // only what shows.
    QTest::newRow("12 once invisible ones go") << "abc\u200Bdef\u202Eghi\tjkl\uFEFF"
                                               << "ａｂｃｄｅｆｇｈｉｊｋｌ" << false;
    QTest::newRow("13 with invisible ones") << "abc\u200Bdefghijklm"
                                            << "ａｂｃｄｅｆｇｈｉｊｋｌｍ" << true;
    QTest::newRow("leading space behind a zero-width space") << "\u200B \u3000山田"
                                                             << "山田" << false;
    QTest::newRow("voicing mark behind a joiner") << "ｶ\u200Dﾞ"
                                                  << "ガ" << false;
    // An ideographic variation selector picks the glyph a family writes its
    // name with: a mark (Mn), not a format character.
    QTest::newRow("ideographic variation selector kept") << "葛\U000E0100城"
                                                         << "葛\U000E0100城" << false;
}

void NameCleanerTest::cleans()
{
    QFETCH(QString, typed);
    QFETCH(QString, cleaned);
    QFETCH(bool, tooLong);

    const store::CleanedName result = store::cleanName(typed);
    QCOMPARE(result.text, cleaned);
    QCOMPARE(result.tooLong, tooLong);
}

QTEST_GUILESS_MAIN(NameCleanerTest)
#include "test_namecleaner.moc"
