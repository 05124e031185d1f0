// The simulated phone around the game lives here.
namespace host {}
