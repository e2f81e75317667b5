// The announcer reads Japanese as it is pronounced: names in kanji as names
// (田中 as たなか), the particle は as わ, full-width Latin letters as letters,
// pauses at punctuation; and it turns a sentence into audible speech of a
// sentence's length. A missing dictionary is reported, not a crash. In
// English it needs no dictionary and says the text as written, in words,
// while a Japanese engine beside it keeps its Japanese voice.

#include "announcer/speechengine.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

using announcer::SpeechEngine;

class SpeechEngineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reading_data();
    void reading();
    void synthesizesASentence();
    void twoThreadsAtOnce();
    void missingDictionaryIsReported();
    void englishSaysWords();

private:
    SpeechEngine m_engine;
};

void SpeechEngineTest::initTestCase()
{
    QVERIFY2(m_engine.load(), qPrintable(m_engine.errorMessage()));
    QCOMPARE(m_engine.sampleRate(), 22050);
}

void SpeechEngineTest::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("red car") << "赤い車は、田中さんです。"
                             << "あかいくるまわ、たなかさんです。";
    QTest::newRow("green car") << "緑の車は、山田さんです。"
                               << "みどりのくるまわ、やまださんです。";
    QTest::newRow("yellow car") << "黄色い車は、佐藤さんです。"
                                << "きいろいくるまわ、さとーさんです。";
    QTest::newRow("car by its number") << "１ばん、赤い車は、田中さんです。"
                                       << "いちばん、あかいくるまわ、たなかさんです。";
    QTest::newRow("winner") << "鈴木さんに、きまりました"
                            << "すずきさんに、きまりました";
    QTest::newRow("full-width letters unknown to the dictionary") << "ＸＹＺさんです。"
                                                                  << "えっくすわいぜっとさんです。";
    QTest::newRow("half-width letters and digits") << "Ｂ2さん"
                                                   << "びーにさん";
    QTest::newRow("full-width space between names") << "山田　太郎さん"
                                                    << "やまだ たろーさん";
    QTest::newRow("katakana name") << "ジョン・スミスさん"
                                   << "じょん、すみすさん";
    QTest::newRow("exclamation pauses") << "やった！"
                                        << "やった。";
}

void SpeechEngineTest::reading()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(m_engine.reading(text), expected);
}

void SpeechEngineTest::synthesizesASentence()
{
    const std::vector<std::int16_t> samples = m_engine.synthesize(QStringLiteral("赤い車は、田中さんです。"));
    const double seconds = double(samples.size()) / m_engine.sampleRate();
    QVERIFY2(seconds > 1.0 && seconds < 4.0, qPrintable(QString::number(seconds)));

    int peak = 0;
    double energy = 0;
    for (std::int16_t s : samples) {
        peak = std::max(peak, std::abs(int(s)));
        energy += double(s) * s;
    }
    QVERIFY2(peak > 4000, qPrintable(QString::number(peak)));
    QVERIFY(std::sqrt(energy / double(samples.size())) > 500);
}

void SpeechEngineTest::twoThreadsAtOnce()
{
    // espeak-ng varies its output slightly from call to call: compare lengths.
    // Unguarded, samples of one speech would land in the other's buffer.
    const QString text = QStringLiteral("緑の車は、山田さんです。");
    const double expected = double(m_engine.synthesize(text).size());
    const auto sameLength = [expected](const std::vector<std::int16_t>& samples) {
        return std::abs(double(samples.size()) - expected) < expected * 0.02;
    };
    SpeechEngine other;
    bool otherSame = other.load();
    std::thread worker([&] {
        for (int i = 0; i < 20 && otherSame; ++i)
            otherSame = sameLength(other.synthesize(text));
    });
    bool allSame = true;
    for (int i = 0; i < 20; ++i)
        allSame = allSame && sameLength(m_engine.synthesize(text));
    worker.join();
    QVERIFY(allSame);
    QVERIFY(otherSame);
}

void SpeechEngineTest::missingDictionaryIsReported()
{
    SpeechEngine engine(QStringLiteral("/nonexistent/mecab-dic"));
    QVERIFY(!engine.load());
    QVERIFY2(engine.errorMessage().contains(u"/nonexistent/mecab-dic"), qPrintable(engine.errorMessage()));
    QVERIFY(engine.reading(QStringLiteral("田中")).isEmpty());
    QVERIFY(engine.synthesize(QStringLiteral("田中")).empty());
}

void SpeechEngineTest::englishSaysWords()
{
    const QString japanese = QStringLiteral("緑の車は、山田さんです。");
    const double japaneseBefore = double(m_engine.synthesize(japanese).size());
    SpeechEngine english(app::Language::English, QStringLiteral("/nonexistent/mecab-dic"));
    QVERIFY2(english.load(), qPrintable(english.errorMessage()));
    QCOMPARE(english.sampleRate(), m_engine.sampleRate());

    const QString sentence = QStringLiteral("In the red car, Emma!");
    QCOMPARE(english.reading(sentence), sentence);
    // A name as the roster keeps it, in full width.
    QCOMPARE(english.reading(QStringLiteral("In the red car, Ｅｍｍａ　Ｂｒｏｗｎ!")),
             QStringLiteral("In the red car, Emma Brown!"));
    const std::vector<std::int16_t> samples = english.synthesize(sentence);
    const double seconds = double(samples.size()) / english.sampleRate();
    QVERIFY2(seconds > 0.8 && seconds < 3.0, qPrintable(QString::number(seconds)));
    QVERIFY(*std::max_element(samples.begin(), samples.end()) > 4000);
    // The Japanese voice spells Latin letters out one by one ("いー、えむ、えむ、えー").
    const double spelt = double(m_engine.synthesize(sentence).size()) / m_engine.sampleRate();
    QVERIFY2(seconds < 0.6 * spelt, qPrintable(QStringLiteral("%1 s in words, %2 s spelt").arg(seconds).arg(spelt)));

    // espeak-ng has one voice for the process: each engine keeps its own.
    const double japaneseAfter = double(m_engine.synthesize(japanese).size());
    QVERIFY2(std::abs(japaneseAfter - japaneseBefore) < japaneseBefore * 0.02,
             qPrintable(QStringLiteral("%1 samples, %2 before").arg(japaneseAfter).arg(japaneseBefore)));
}

QTEST_GUILESS_MAIN(SpeechEngineTest)
#include "test_speechengine.moc"
