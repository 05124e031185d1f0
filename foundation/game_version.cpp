// Keeps the game library non-empty until its subsystems land.
namespace quorvan {
const char* GameVersion() { return "0.1.0"; }
}  // namespace quorvan
