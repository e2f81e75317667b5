/*
 * Builds the character's lines from its own copy of the participant list. The constructor works
 * out the namesakes' marks once; shown() appends them and spoken() leaves them out. introduction()
 * and winner() put the same translated words around both forms, so balloon and voice differ only
 * in the person's name.
 */
#include "roundnames.h"

#include "app/language.h"
#include "round/namesakes.h"
#include "picker/windowwords.h"

namespace picker {

namespace {

// Each car by its number and its colour, as the cars and the badges show them.
const char* const kCarWords[3] = {QT_TRANSLATE_NOOP("picker::PickerWindow", "１ばん、赤い車は、"),
                                  QT_TRANSLATE_NOOP("picker::PickerWindow", "２ばん、黄色い車は、"),
                                  QT_TRANSLATE_NOOP("picker::PickerWindow", "３ばん、緑の車は、")};

}  // namespace

RoundNames::RoundNames(const ParticipantList& people) : m_people(people)
{
    // Only the first `count` names are compared, so entries past them cannot count as namesakes.
    for (const QList<int>& group : namesakes(std::span(people.names.data(), std::size_t(people.count)))) {
        // Rows count from 0 and the mark from 1: row 11 is marked "（12番）".
        for (int participant : group)
            m_namesakeMarks[std::size_t(participant)]
                = WindowWords::tr("（%1番）").arg(people.rows[std::size_t(participant)] + 1);
    }
}

QString RoundNames::shown(int participant) const
{
    const std::size_t at = std::size_t(participant);
    return m_people.names.at(at) + m_namesakeMarks.at(at);
}

announcer::SpokenText RoundNames::spoken(int participant) const
{
    const std::size_t at = std::size_t(participant);
    const QString& reading = m_people.readings.at(at);
    // A reading is kana, which only the Japanese voice says.
    if (!reading.isEmpty() && app::interfaceLanguage() == app::Language::Japanese)
        return announcer::SpokenText().say(reading);
    return announcer::SpokenText(m_people.names.at(at));
}

QList<Announcement> RoundNames::introduction(const std::array<int, 3>& drivers) const
{
    QList<Announcement> lines;
    // The lane indexes `drivers` and kCarWords alike: drivers[1] gets the words of car 2, the
    // yellow one.
    for (std::size_t lane = 0; lane < drivers.size(); ++lane) {
        const QString name = shown(drivers[lane]);
        const QString ending = WindowWords::tr("さんです。");
        // The table holds source texts; they are translated here, at each call, under the context
        // they were marked with.
        const QString car = WindowWords::tr(kCarWords[lane]);
        lines.append(
            {car + name + ending, announcer::SpokenText(car) + spoken(drivers[lane]) + announcer::SpokenText(ending)});
    }
    return lines;
}

Announcement RoundNames::winner(int participant) const
{
    const QString ending = WindowWords::tr("さんに、きまりました");
    return {shown(participant) + ending, spoken(participant) + announcer::SpokenText(ending)};
}

}  // namespace picker
