#include "module1.h"

namespace Module1 {

ParticipantList Participants;
QString startDir;
QString midiFile;

void reset()
{
    Participants = ParticipantList{};
    startDir.clear();
    midiFile.clear();
}

}  // namespace Module1
