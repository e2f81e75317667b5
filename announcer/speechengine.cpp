#include "speechengine.h"

#include <espeak-ng/speak_lib.h>
#include <mecab.h>

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>

namespace announcer {

namespace {

const QString kUtf8IpadicDir = QStringLiteral("/var/lib/mecab/dic/ipadic-utf8");
constexpr int kEspeakBufferMs = 200;  // length of the chunks handed to the callback

// espeak-ng keeps its voice, its callback and its buffers in globals: it is
// set up once per process and used by one thread at a time.
struct Espeak {
    std::mutex mutex;
    bool tried = false;
    int sampleRate = 0;  // Hz, 0 when unusable
    QString error;
    QByteArray voice;                             // the voice set last
    std::vector<std::int16_t>* target = nullptr;  // where the callback puts samples
};

Espeak& espeak()
{
    static Espeak instance;
    return instance;
}

int collectSamples(short* samples, int count, espeak_EVENT*)
{
    if (samples && count > 0 && espeak().target)
        espeak().target->insert(espeak().target->end(), samples, samples + count);
    return 0;  // keep going
}

// Called with espeak().mutex held.
void startEspeak(Espeak& e)
{
    if (e.tried)
        return;
    e.tried = true;
    // Without DONT_EXIT a missing data folder ends the process.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kEspeakBufferMs, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        e.error = QStringLiteral("espeak-ng could not start (is espeak-ng-data installed?)");
        return;
    }
    espeak_SetSynthCallback(collectSamples);
    e.sampleRate = rate;
}

// The voice of `language`; called with espeak().mutex held. espeak-ng has
// one voice at a time for the process, so each synthesis sets its own.
bool useVoice(Espeak& e, app::Language language)
{
    const QByteArray voice = language == app::Language::English ? "en" : "ja";
    if (e.voice == voice)
        return true;
    if (espeak_SetVoiceByName(voice.constData()) != EE_OK)
        return false;
    e.voice = voice;
    return true;
}

bool isKana(char16_t c)
{
    return (c >= u'\u3041' && c <= u'\u3096') || (c >= u'\u30A1' && c <= u'\u30FA') || c == u'ー';
}

bool isKanaWord(const QString& word)
{
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return isKana(c.unicode()); });
}

QString toHiragana(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= u'\u30A1' && u <= u'\u30F6')  // ァ..ヶ: the hiragana block lies 0x60 lower
            c = QChar(char16_t(u - 0x60));
    }
    return text;
}

// Letters as Japanese say them when spelling (ＡＢＣ as えーびーしー).
QString letterName(char16_t letter)
{
    static const std::array<const char16_t*, 26> names
        = {u"エー",   u"ビー",   u"シー", u"ディー", u"イー",       u"エフ",     u"ジー", u"エイチ", u"アイ",
           u"ジェー", u"ケー",   u"エル", u"エム",   u"エヌ",       u"オー",     u"ピー", u"キュー", u"アール",
           u"エス",   u"ティー", u"ユー", u"ブイ",   u"ダブリュー", u"エックス", u"ワイ", u"ゼット"};
    return QString::fromUtf16(names[letter - u'A']);
}

QString digitName(char16_t digit)
{
    static const std::array<const char16_t*, 10> names
        = {u"ゼロ", u"イチ", u"ニ", u"サン", u"ヨン", u"ゴ", u"ロク", u"ナナ", u"ハチ", u"キュー"};
    return QString::fromUtf16(names[digit - u'0']);
}

// A word the dictionary has no reading for: kana as written, Latin letters
// (half or full width) and digits one by one; anything else (a rare kanji)
// is left out rather than spelt as "Chinese letter".
QString readUnknown(const QString& surface)
{
    QString out;
    for (QChar qc : surface) {
        char16_t c = qc.unicode();
        if (c >= u'\uFF01' && c <= u'\uFF5E')  // full-width ASCII
            c = char16_t(c - 0xFEE0);
        if (isKana(c))
            out += QChar(c);
        else if (c >= u'a' && c <= u'z')
            out += letterName(char16_t(c - u'a' + u'A'));
        else if (c >= u'A' && c <= u'Z')
            out += letterName(c);
        else if (c >= u'0' && c <= u'9')
            out += digitName(c);
    }
    return out;
}

QString pauseFor(const QStringList& feature, const QString& surface)
{
    static const QString kSentenceEnds = QStringLiteral("。．.！!？?");
    if (feature.value(1) == u"句点" || kSentenceEnds.contains(surface.left(1)))
        return QStringLiteral("。");
    if (feature.value(1) == u"空白" || feature.value(1).startsWith(u"括弧"))
        return QStringLiteral(" ");
    return QStringLiteral("、");
}

}  // namespace

struct SpeechEngine::Tagger {
    mecab_t* mecab = nullptr;
    ~Tagger()
    {
        if (mecab)
            mecab_destroy(mecab);
    }
};

SpeechEngine::SpeechEngine(QString dictionaryDir) : m_dictionaryDir(std::move(dictionaryDir)) {}

SpeechEngine::SpeechEngine(app::Language language, QString dictionaryDir)
    : m_language(language), m_dictionaryDir(std::move(dictionaryDir))
{
}

SpeechEngine::~SpeechEngine() = default;

bool SpeechEngine::load()
{
    std::lock_guard lock(m_mutex);
    if (m_loaded)
        return true;
    m_error.clear();

    if (m_language == app::Language::English)
        return loadVoice();

    QString dir = m_dictionaryDir;
    if (dir.isEmpty() && QFileInfo::exists(kUtf8IpadicDir))
        dir = kUtf8IpadicDir;
    const QByteArray dirArg = dir.toLocal8Bit();
    // With a folder given, an empty rc file keeps /etc/mecabrc from overriding it.
    std::vector<const char*> args = {"mecab"};
    if (!dir.isEmpty())
        args.insert(args.end(), {"-r", "/dev/null", "-d", dirArg.constData()});
    auto tagger = std::make_unique<Tagger>();
    tagger->mecab = mecab_new(int(args.size()), const_cast<char**>(args.data()));
    if (!tagger->mecab) {
        m_error = QStringLiteral("cannot open the MeCab dictionary %1 (%2; package mecab-ipadic-utf8)")
                      .arg(dir.isEmpty() ? QStringLiteral("named in /etc/mecabrc") : dir,
                           QString::fromLocal8Bit(mecab_strerror(nullptr)).trimmed());
        return false;
    }
    const mecab_dictionary_info_t* info = mecab_dictionary_info(tagger->mecab);
    const QString charset = info ? QString::fromLatin1(info->charset).toLower() : QString();
    if (charset != u"utf-8" && charset != u"utf8") {
        m_error = QStringLiteral("the MeCab dictionary %1 is in %2, not UTF-8 (package mecab-ipadic-utf8)")
                      .arg(dir.isEmpty() ? QStringLiteral("named in /etc/mecabrc") : dir, charset);
        return false;
    }

    if (!loadVoice())
        return false;
    m_tagger = std::move(tagger);
    return true;
}

// Called with m_mutex held.
bool SpeechEngine::loadVoice()
{
    Espeak& e = espeak();
    std::lock_guard espeakLock(e.mutex);
    startEspeak(e);
    if (e.sampleRate <= 0) {
        m_error = e.error;
        return false;
    }
    if (!useVoice(e, m_language)) {
        m_error = m_language == app::Language::English
            ? QStringLiteral("espeak-ng has no English voice \"en\" (package espeak-ng-data)")
            : QStringLiteral("espeak-ng has no Japanese voice \"ja\" (package espeak-ng-data)");
        return false;
    }
    m_sampleRate = e.sampleRate;
    m_loaded = true;
    return true;
}

bool SpeechEngine::isLoaded() const
{
    std::lock_guard lock(m_mutex);
    return m_loaded;
}

QString SpeechEngine::errorMessage() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

int SpeechEngine::sampleRate() const
{
    std::lock_guard lock(m_mutex);
    return m_sampleRate;
}

QString SpeechEngine::reading(const SpokenText& text)
{
    std::lock_guard lock(m_mutex);
    return readingLocked(text);
}

QString SpeechEngine::readingLocked(const SpokenText& text)
{
    if (!m_loaded)
        return {};
    // Names and all, as written: a reading in kana is for the Japanese voice.
    // Names are kept in full width ("Ｅｍｍａ"), which the English voice
    // would spell out: compatibility forms become plain letters and spaces.
    if (m_language == app::Language::English)
        return text.text().normalized(QString::NormalizationForm_KC);
    QString out;
    for (const SpokenText::Part& part : text.parts()) {
        if (part.asGiven)  // family and given name apart, as in the engine's own readings
            out += toHiragana(part.text).replace(QChar(0x3000), QChar(u' '));
        else
            out += readWritten(part.text);
    }
    return out;
}

// Called with m_mutex held and the tagger loaded.
QString SpeechEngine::readWritten(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QString out;
    for (const mecab_node_t* node = mecab_sparse_tonode2(m_tagger->mecab, utf8.constData(), std::size_t(utf8.size()));
         node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        if (node->rlength > node->length && !out.isEmpty())  // half-width space before the word
            out += u' ';
        const QString surface = QString::fromUtf8(node->surface, node->length);
        // surface, part of speech..., base form, reading, pronunciation (8)
        const QStringList feature = QString::fromUtf8(node->feature).split(u',');
        const QString pronunciation = feature.value(8);
        if (feature.value(0) != u"記号" && !pronunciation.isEmpty() && pronunciation != u"*")
            out += pronunciation;
        else if (isKanaWord(pronunciation))  // a symbol with a name: Ｂ as ビー
            out += pronunciation;
        else if (const QString spelt = readUnknown(surface); !spelt.isEmpty())
            out += spelt;
        else if (feature.value(0) == u"記号")
            out += pauseFor(feature, surface);
    }
    return toHiragana(out);
}

std::vector<std::int16_t> SpeechEngine::synthesize(const SpokenText& text)
{
    std::lock_guard lock(m_mutex);
    std::vector<std::int16_t> samples;
    const QString said = readingLocked(text);
    if (said.trimmed().isEmpty())
        return samples;
    const QByteArray utf8 = said.toUtf8();

    Espeak& e = espeak();
    std::lock_guard espeakLock(e.mutex);
    if (!useVoice(e, m_language))
        return samples;
    e.target = &samples;
    const espeak_ERROR result = espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    e.target = nullptr;
    if (result != EE_OK)
        samples.clear();
    return samples;
}

}  // namespace announcer
