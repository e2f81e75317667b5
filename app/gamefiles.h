#pragma once
// The game's own data files in a class folder, by their data paths: the game
// window opens them (through resolveDataPath(), so "HITO/Oto1.MID" copied
// from another system is found too) and erabota-makedata writes them; and
// the class's roster store beside them, which the store opens and a new
// class's folder is made with.

namespace app::gamefiles {

inline constexpr char kDataFolder[] = "hito";                 // holds the files below
inline constexpr char kReelMusic[] = "hito/oto1.mid";         // while the reels spin
inline constexpr char kRaceMusic[] = "hito/oto2.mid";         // during the race
inline constexpr char kGoalSound[] = "hito/goal.WAV";         // at the finish
inline constexpr char kRaceBackground[] = "hito/haikei.jpg";  // the track
inline constexpr char kStoreFile[] = "erabota2006.mdb";       // the roster store (SQLite, the old program's name)

}  // namespace app::gamefiles
