// The link probe of one of the game's folders: a program of that folder's library and the
// libraries below it alone, linked whole. A call from the folder into one above it has nothing
// to resolve it here, and fails the build naming the symbol.
int main() { return 0; }
