/*
 * Defines the state shared between windows and a way to empty it again.
 */
#include "module1.h"

namespace Module1 {

ParticipantList Participants;
QString startDir;
QString midiFile;
app::DisplaySize displaySize;

void reset()
{
    Participants = ParticipantList{};
    startDir.clear();
    midiFile.clear();
    displaySize = {};
}

}  // namespace Module1
