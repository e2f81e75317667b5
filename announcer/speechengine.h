#pragma once
// Text to speech, in process, in the language of the interface. Japanese:
// MeCab gives the reading of the text in kana, espeak-ng's "ja" voice turns
// the kana into 16-bit mono samples; espeak-ng speaks kana well but spells
// kanji out one by one, hence MeCab. English: espeak-ng's "en" voice reads
// the text as it is written.
//
// One engine may be loaded on a background thread and used on another; all
// calls are serialised. espeak-ng itself is process-wide and is initialised
// once, whatever the number of engines.

#include "app/language.h"
#include "spokentext.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace announcer {

class SpeechEngine {
public:
    // `dictionaryDir` is a MeCab dictionary folder holding a UTF-8 dictionary
    // (sys.dic); empty means the system's: ipadic-utf8, else the one /etc/mecabrc names.
    // English needs none.
    explicit SpeechEngine(QString dictionaryDir = {});
    explicit SpeechEngine(app::Language language, QString dictionaryDir = {});
    ~SpeechEngine();
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    // Opens the dictionary and the voice. On failure errorMessage() says what
    // is missing, in one line; the engine then reads and says nothing.
    bool load();
    bool isLoaded() const;
    QString errorMessage() const;

    // The text in hiragana as it is pronounced (は as わ, 田中 as たなか), with
    // "、" and "。" where the text pauses; kana given to say as they are come
    // through unchanged, in hiragana. In English the text as written, full
    // width letters and spaces as plain ones. Empty when the engine is not loaded.
    QString reading(const SpokenText& text);

    // The spoken text as mono signed 16-bit samples at sampleRate() Hz; empty
    // when nothing could be said.
    std::vector<std::int16_t> synthesize(const SpokenText& text);
    int sampleRate() const;  // Hz, 0 before load

private:
    bool loadVoice();
    QString readingLocked(const SpokenText& text);
    QString readWritten(const QString& text);

    mutable std::mutex m_mutex;
    app::Language m_language = app::Language::Japanese;
    QString m_dictionaryDir;
    bool m_loaded = false;
    struct Tagger;
    std::unique_ptr<Tagger> m_tagger;
    QString m_error;
    int m_sampleRate = 0;  // Hz
};

}  // namespace announcer
