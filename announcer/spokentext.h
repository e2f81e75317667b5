#pragma once
// What the character says aloud, given apart from what its balloon shows:
// written text, which the speech engine reads as MeCab guesses it, and kana
// said exactly as given, such as a name's reading entered by the teacher.
// Kana handed to the engine as written text would be read again, and a
// reading can change on the way: a word-initial へ or は becomes え or わ.

#include <QList>
#include <QString>

namespace announcer {

class SpokenText {
public:
    struct Part {
        QString text;
        bool asGiven = false;  // kana to say as it stands; else text for the engine to read
        bool operator==(const Part&) const = default;
    };

    SpokenText() = default;
    // Written text, all of it read by the engine (the usual case).
    SpokenText(const QString& written);  // NOLINT(google-explicit-constructor)

    // Appends written text; it runs on from written text before it, so
    // that the engine reads the two in one context.
    SpokenText& read(const QString& written);
    // Appends kana to be said as given.
    SpokenText& say(const QString& kana);
    // Appends `more`, written text running on as read() does.
    SpokenText& operator+=(const SpokenText& more);

    const QList<Part>& parts() const { return m_parts; }
    // The parts run together, as a character without a voice shows them.
    QString text() const;

    bool operator==(const SpokenText&) const = default;

private:
    QList<Part> m_parts;
};

inline SpokenText operator+(SpokenText first, const SpokenText& second) { return first += second; }

}  // namespace announcer
