// Jet 4 text is UTF-16LE, or after the bytes FF FE its compressed form: one
// byte per character below U+0100, two bytes for the others, a 00 byte
// switching between them. A character beyond U+FFFF (𠮷, U+20BB7, the units
// D842 DFB7) comes out whole, not as "??"; what cannot be decoded shows as
// U+FFFD and the text is marked incomplete.

#include "jet/jettext.h"

#include <QTest>

class JetTextTest : public QObject {
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
};

void JetTextTest::decodes_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");

    QTest::newRow("empty") << QByteArray() << "" << true;
    QTest::newRow("UTF-16LE letters") << QByteArray("A\0B\0", 4) << "AB" << true;
    QTest::newRow("UTF-16LE kanji") << QByteArray("\x30\x75\x2D\x4E", 4) << "田中" << true;
    QTest::newRow("UTF-16LE beyond U+FFFF") << QByteArray("\x42\xD8\xB7\xDF\x30\x75", 6) << "𠮷田" << true;
    QTest::newRow("compressed letters") << QByteArray("\xFF\xFE"
                                                      "Emma",
                                                      6)
                                        << "Emma" << true;
    QTest::newRow("compressed Latin-1") << QByteArray("\xFF\xFE\xDCnal", 6) << "Ünal" << true;
    QTest::newRow("compressed, kanji between") << QByteArray("\xFF\xFE"
                                                             "C:\\\0\x99\x51\x1F\x77\0\\a",
                                                             13)
                                               << "C:\\写真\\a" << true;
    QTest::newRow("compressed, two-byte from the start") << QByteArray("\xFF\xFE\0\x30\x75\0A", 7) << "田A" << true;
    QTest::newRow("compressed, beyond U+FFFF")
        << QByteArray("\xFF\xFE\0\x42\xD8\xB7\xDF\0 Ken", 12) << "𠮷 Ken" << true;
    QTest::newRow("high surrogate alone") << QByteArray("\x42\xD8\x30\x75", 4) << "\uFFFD田" << false;
    QTest::newRow("low surrogate alone") << QByteArray("\xB7\xDF", 2) << "\uFFFD" << false;
    QTest::newRow("surrogates swapped") << QByteArray("\xB7\xDF\x42\xD8", 4) << "\uFFFD\uFFFD" << false;
    QTest::newRow("odd last byte") << QByteArray("A\0B", 3) << "A\uFFFD" << false;
    QTest::newRow("compressed, odd last two-byte unit") << QByteArray("\xFF\xFEK\0\x30", 5) << "K\uFFFD" << false;
}

void JetTextTest::decodes()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);
    QFETCH(bool, complete);

    const jet::DecodedText decoded = jet::decodeJet4Text(stored);
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.complete, complete);
}

QTEST_GUILESS_MAIN(JetTextTest)
#include "test_jettext.moc"
