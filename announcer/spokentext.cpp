/*
 * Keeps the speech as a list of parts in which none added here is empty and written text merges
 * with written text before it; operator+= goes through read() and say() to hold to that.
 */
#include "spokentext.h"

namespace announcer {

SpokenText::SpokenText(const QString& written) { read(written); }

SpokenText& SpokenText::read(const QString& written)
{
    if (written.isEmpty())
        return *this;
    // Reading "a" then "b" leaves one part "ab".
    if (!m_parts.isEmpty() && !m_parts.last().asGiven)
        m_parts.last().text += written;
    else
        m_parts.append({written, false});
    return *this;
}

SpokenText& SpokenText::say(const QString& kana)
{
    if (!kana.isEmpty())
        m_parts.append({kana, true});
    return *this;
}

SpokenText& SpokenText::operator+=(const SpokenText& more)
{
    for (const Part& part : more.m_parts) {
        if (part.asGiven)
            say(part.text);
        else
            read(part.text);
    }
    return *this;
}

QString SpokenText::text() const
{
    QString all;
    for (const Part& part : m_parts)
        all += part.text;
    return all;
}

}  // namespace announcer
